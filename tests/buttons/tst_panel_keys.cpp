// The key panel's frames as they arrive from a USB serial adapter: whole,
// repeated, split at any byte, damaged or buried in noise.

#include "buttons/panel_keys.h"

#include <QtTest>

#include <random>

// addColumn and QFETCH store these vectors in Qt's meta-type system, which refuses a type that has
// not been declared to it.
Q_DECLARE_METATYPE(std::vector<PanelKey>)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

std::string frame(PanelKey key)
{
    return panelFrame(key);
}

// The reads go to one matcher in order, so the start of a frame left over from one read can be
// completed by the next. Keys stay in the order of the reads and, inside a read, in the order feed
// gives them.
std::vector<PanelKey> feedAll(PanelKeyMatcher& matcher, const std::vector<std::string>& reads)
{
    std::vector<PanelKey> keys;
    for (const std::string& read : reads) {
        const std::vector<PanelKey> found = matcher.feed(read.data(), read.size());
        keys.insert(keys.end(), found.begin(), found.end());
    }
    return keys;
}

} // namespace

class TestPanelKeys : public QObject
{
    Q_OBJECT

private slots:
    // Written out as hex so that a change in panelFrame shows against the bytes on the wire. In
    // these eight frames the fifth and sixth bytes add up to 0xFF: 0xEC + 0x13 for rotate left,
    // 0xE4 + 0x1B for capture.
    void framesAsSent()
    {
        QCOMPARE(hexText(frame(PanelKey::RotateLeft)), std::string("ffaac581ec134c"));
        QCOMPARE(hexText(frame(PanelKey::RotateRight)), std::string("ffaac581ee114c"));
        QCOMPARE(hexText(frame(PanelKey::ZoomIn)), std::string("ffaac581e01f4c"));
        QCOMPARE(hexText(frame(PanelKey::ZoomOut)), std::string("ffaac581e21d4c"));
        QCOMPARE(hexText(frame(PanelKey::TrueSize)), std::string("ffaac581ea154c"));
        QCOMPARE(hexText(frame(PanelKey::BestSize)), std::string("ffaac581e8174c"));
        QCOMPARE(hexText(frame(PanelKey::Capture)), std::string("ffaac581e41b4c"));
        QCOMPARE(hexText(frame(PanelKey::Focus)), std::string("ffaac581e6194c"));
    }

    void reads_data()
    {
        QTest::addColumn<std::vector<std::string>>("reads");
        QTest::addColumn<std::vector<PanelKey>>("keys");
        using K = PanelKey;
        // One row per key that panelKeyOrder lists, so a key added there is covered without a
        // change here.
        for (const K key : panelKeyOrder()) {
            QTest::addRow("key %s alone", hexText(frame(key)).c_str())
                << std::vector<std::string>{frame(key)} << std::vector<K>{key};
        }
        // One key, not two: a frame repeated inside a single read counts once.
        QTest::newRow("zoom in twice in one read")
            << std::vector<std::string>{frame(K::ZoomIn) + frame(K::ZoomIn)} << std::vector<K>{K::ZoomIn};
        QTest::newRow("capture then rotate left: rotate first")
            << std::vector<std::string>{frame(K::Capture) + frame(K::RotateLeft)}
            << std::vector<K>{K::RotateLeft, K::Capture};
        // Capture's sixth byte is 0x1B. With 0x1C it no longer adds up to 0xFF with the 0xE4
        // before it, and the frame must be dropped.
        std::string damaged = frame(K::Capture);
        damaged[5] = static_cast<char>(0x1C);
        QTest::newRow("damaged check byte") << std::vector<std::string>{damaged} << std::vector<K>{};
        // The length 4 is needed because the text begins with a NUL byte. The noise itself looks
        // like frames: ff aa breaks off at 13 before the real frame, and ff aa c5 stays unfinished
        // after it.
        QTest::newRow("noise around a frame") << std::vector<std::string>{std::string("\x00\xff\xaa\x13", 4) +
                                                                          frame(K::ZoomOut) + "\xff\xaa\xc5"}
                                              << std::vector<K>{K::ZoomOut};
        // Each byte's nibbles moved by one: the hex text holds the capture
        // frame at an odd position, the bytes hold no frame.
        QTest::newRow("frame shifted by half a byte")
            << std::vector<std::string>{std::string("\x0f\xfa\xac\x58\x1e\x41\xb4\xc0", 8)}
            << std::vector<K>{};
        // The first read ends in ff aa c5, the second brings 81 e4 1b 4c. Zoom in must not run
        // again when the kept bytes are searched a second time.
        QTest::newRow("frame, then a frame cut short: the rest completes it")
            << std::vector<std::string>{frame(K::ZoomIn) + frame(K::Capture).substr(0, 3),
                                        frame(K::Capture).substr(3)}
            << std::vector<K>{K::ZoomIn, K::Capture};
        // The later reads hold an end byte and a frame without its ff. Joined to bytes kept from
        // the first read they must not make Focus run again.
        QTest::newRow("a frame runs once across later reads")
            << std::vector<std::string>{frame(K::Focus), std::string("\x4c\x00", 2),
                                        frame(K::Focus).substr(1)}
            << std::vector<K>{K::Focus};
        // Repeats are dropped within a read, not between reads, so pressing a key twice works.
        QTest::newRow("the same key in two reads runs twice")
            << std::vector<std::string>{frame(K::RotateRight), frame(K::RotateRight)}
            << std::vector<K>{K::RotateRight, K::RotateRight};
    }
    void reads()
    {
        QFETCH(std::vector<std::string>, reads);
        QFETCH(std::vector<PanelKey>, keys);
        // A new matcher for each row, so that no unfinished frame leaks in from the row before.
        PanelKeyMatcher matcher;
        QCOMPARE(feedAll(matcher, reads), keys);
    }

    // A USB serial adapter splits its reads anywhere.
    void frameSplitAtEveryByte()
    {
        const std::string whole = std::string("\x13\x37", 2) + frame(PanelKey::TrueSize) + "\x01";
        // whole has 10 bytes: two of noise, seven of frame, one of noise. The cuts 1 to 9 leave
        // both reads with at least one byte.
        for (std::size_t cut = 1; cut < whole.size(); ++cut) {
            PanelKeyMatcher matcher;
            QCOMPARE(feedAll(matcher, {whole.substr(0, cut), whole.substr(cut)}),
                     std::vector<PanelKey>{PanelKey::TrueSize});
        }
        // Small fixed reads spread the frame over more than two feeds. With size 3 the ten bytes
        // arrive as 3, 3, 3 and 1; substr shortens the last one.
        for (std::size_t size = 1; size <= 3; ++size) {
            PanelKeyMatcher matcher;
            std::vector<std::string> reads;
            for (std::size_t at = 0; at < whole.size(); at += size) {
                reads.push_back(whole.substr(at, size));
            }
            QCOMPARE(feedAll(matcher, reads), std::vector<PanelKey>{PanelKey::TrueSize});
        }
    }

    void randomBytesRunNoKey()
    {
        // A fixed seed, so that a failing run can be repeated.
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> length(1, 64);
        // One matcher for all reads, so bytes that join up across the border of two reads are
        // tested as well.
        PanelKeyMatcher matcher;
        // Mostly start bytes, so that partial frames come by often.
        const char likely[] = {'\xff', '\xaa', '\xc5', '\x81', '\x4c'};
        for (int read = 0; read < 20000; ++read) {
            std::string bytes(static_cast<std::size_t>(length(random)), '\0');
            for (char& c : bytes) {
                const int b = byte(random);
                // Values below 128 pick from likely, the rest are used as they are. The one byte
                // below 0x80 that can come up is therefore 0x4c, while the check bytes in
                // framesAsSent lie between 0x11 and 0x1f. None of those eight frames can appear
                // whole by chance.
                c = b < 128 ? likely[b % 5] : static_cast<char>(b);
            }
            QCOMPARE(matcher.feed(bytes.data(), bytes.size()), std::vector<PanelKey>{});
        }
    }
};

QTEST_APPLESS_MAIN(TestPanelKeys)
#include "tst_panel_keys.moc"
