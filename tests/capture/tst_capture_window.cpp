// SPDX-License-Identifier: GPL-3.0-or-later
// The capture command in the real window: a virtual camera plays a drawn
// desk through FFmpeg, the window finds, probes and opens it on its own, and
// each press is checked by the files in the save folder and the list entries.

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "barcode/code_fixtures.h"
#include "camera/ivideotread.h"
#include "capture/capture_queue.h"
#include "capture/file_naming.h"
#include "capture/text_layer_queue.h"
#include "desk_scenes.h"
#include "still_folder.h"
#include "support/message_boxes.h"
#include "support/pdf_probe.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include <future>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;

// Three cards, the smallest carrying a Code 128 code.
const std::vector<Sheet> kCards = {
    {{330, 260}, {520, 380}, 3}, {{930, 270}, {440, 330}, -3}, {{640, 720}, {420, 300}, 0}};
const char* kCode = "CALM-42";

struct Entry
{
    QString text;
    QString path;
};

QList<Entry> entriesOf(const QListWidget* list)
{
    QList<Entry> all;
    for (int i = 0; i < list->count(); ++i) {
        all.append({list->item(i)->text(), list->item(i)->toolTip()});
    }
    return all;
}

QSet<QString> filesIn(const QString& folder)
{
    const QStringList list = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return QSet<QString>(list.begin(), list.end());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

qint64 logSize()
{
    return QFileInfo(logFilePath()).size();
}

QByteArray logSince(qint64 offset)
{
    QFile log(logFilePath());
    return log.open(QIODevice::ReadOnly) && log.seek(offset) ? log.readAll() : QByteArray();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The quality whose tables libjpeg writes into the first JPEG in bytes: its
// luminance table's first and last entries are the standard table's 16 and
// 99 scaled by 5000 / quality % below 50, by 200 - 2 quality % from 50. -1
// when no table or no quality matches.
int jpegQualityOf(const QByteArray& bytes)
{
    const int at = bytes.indexOf(QByteArray("\xFF\xDB", 2));
    if (at < 0 || at + 5 + 64 > bytes.size() || (uchar(bytes[at + 4]) >> 4) != 0) {
        return -1;
    }
    const uchar first = uchar(bytes[at + 5]);
    const uchar last = uchar(bytes[at + 5 + 63]);
    for (int quality = 1; quality <= 100; ++quality) {
        const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
        auto entry = [scale](int base) { return qBound(1, (base * scale + 50) / 100, 255); };
        if (first == entry(16) && last == entry(99)) {
            return quality;
        }
    }
    return -1;
}

QSize sizeOf(const QString& path)
{
    const cv::Mat picture = cv::imread(path.toStdString(), cv::IMREAD_COLOR);
    return QSize(picture.cols, picture.rows);
}

} // namespace

class TestCaptureWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString camFolder = privateDocuments() + "/camera";
        QDir().mkpath(camFolder);
        cv::Mat desk = drawDesk({kWidth, kHeight}, kCards);
        const cv::Size code = codefixtures::codeSize(codefixtures::Symbology::Code128, kCode);
        codefixtures::drawCode(desk, codefixtures::Symbology::Code128, kCode,
                               {640 - code.width / 2, 720 - code.height / 2 + 40});
        QVERIFY(cv::imwrite((camFolder + "/desk.png").toStdString(), desk));
        QFile ini(camFolder + "/cameras.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[desk]\nname=Capture test camera\nvid=CA1E\npid=0119\nsource=desk.png\nmodes=1280x960@10\n");
        ini.close();
        qputenv("CALMERIX_VIRTUAL_CAMERAS", (camFolder + "/cameras.ini").toUtf8());

        closeInformationBoxes();
        window = new MainWindow();
        if (!videoThread) {
            window->getAndOpenCamera(); // in case start-up did not open the cameras
        }
        QVERIFY(QTest::qWaitFor(
            [] { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }, 30000));
        QCOMPARE(QSize(op_width, op_height), QSize(kWidth, kHeight));
        QDir().mkpath(SaveFolderPath);
        window->show(); // the notice shows over the preview
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanupTestCase()
    {
        window->releaseCameras();
        delete window;
        qunsetenv("CALMERIX_VIRTUAL_CAMERAS");
    }
    void init()
    {
        currentFunMode = FunctionMode::Document;
        fImgformat = 0;
        fNameType = 1;
        cutMode = 0;
        colorMode = 0;
        isDelBlackedge = false;
        BarQrCodeType = 0;
        line("customTextEdit")->clear();
        line("numTextEdit")->clear();
        imageList()->clear();
        pdfList()->clear();
        if (auto* notice = window->findChild<QLabel*>("noticeLabel")) {
            notice->hide(); // each case reads its own notice
        }
    }

    void nothingWhileNoCameraDelivers()
    {
        const auto before = filesIn(SaveFolderPath);
        isOpenCamera = false;
        window->on_bt_captrue_clicked();
        window->waitForCaptures();
        isOpenCamera = true;
        QCOMPARE(filesIn(SaveFolderPath), before);
        QCOMPARE(imageList()->count(), 0);
        QCOMPARE(window->currentNotice(), QString("Nothing saved: no picture from the camera"));
    }

    // One press in each format: one new file, named by date and time, listed
    // under its own name.
    void formatsAndDateTimeNames_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("ext");
        QTest::newRow("jpg") << 0 << ".jpg";
        QTest::newRow("bmp") << 1 << ".bmp";
        QTest::newRow("png") << 2 << ".png";
        QTest::newRow("tif") << 3 << ".tif";
        QTest::newRow("pdf") << 4 << ".pdf";
    }
    void formatsAndDateTimeNames()
    {
        QFETCH(int, format);
        QFETCH(QString, ext);
        fImgformat = format;
        const QString name = pressAndTakeOne(imageList());
        QVERIFY2(QRegularExpression("^\\d{17}\\" + ext + "$").match(name).hasMatch(), qPrintable(name));
        if (ext != ".pdf") {
            QCOMPARE(sizeOf(SaveFolderPath + "/" + name), QSize(kWidth, kHeight));
        }
    }

    void multiPdfModeTakesDateNamedJpegs()
    {
        currentFunMode = FunctionMode::Multipdf;
        fImgformat = 4;
        fNameType = 4; // no code naming in this mode
        const QString name = pressAndTakeOne(pdfList());
        QVERIFY2(QRegularExpression("^\\d{17}\\.jpg$").match(name).hasMatch(), qPrintable(name));
        QCOMPARE(imageList()->count(), 0);
    }

    // Export into a folder that takes no files: the pages stay listed, no
    // document is listed, and the notice says why. Into a good folder the
    // same pages export.
    void exportIntoAFolderThatTakesNoFiles()
    {
        currentFunMode = FunctionMode::Multipdf;
        QVERIFY(!pressAndTakeOne(pdfList()).isEmpty());
        const QString kept = SaveFolderPath;
        SaveFolderPath = "/proc"; // refuses new files even to root
        window->on_bt_exportpdf_clicked();
        window->waitForExport();
        SaveFolderPath = kept;
        QCOMPARE(pdfList()->count(), 1);
        QCOMPARE(imageList()->count(), 0);
        QCOMPARE(window->currentNotice(), QString("Nothing saved: the folder is not writable"));
        const auto before = filesIn(SaveFolderPath);
        window->on_bt_exportpdf_clicked();
        window->waitForExport();
        QCOMPARE((filesIn(SaveFolderPath) - before).size(), 1);
        QCOMPARE(imageList()->count(), 1);
    }

    void runningNumber()
    {
        fNameType = 0;
        fNumIndex = 7;
        line("customTextEdit")->setText("Page");
        QCOMPARE(pressAndTakeOne(imageList()), QString("Page7.jpg"));
        // The field shows the number the next capture gets.
        QCOMPARE(line("numTextEdit")->text(), QString("8"));
        QCOMPARE(fNumIndex, 8);
        imageList()->clear();
        QCOMPARE(pressAndTakeOne(imageList()), QString("Page8.jpg"));
        QCOMPARE(fNumIndex, 9);
        // A number typed into the field is the next one.
        line("numTextEdit")->setText("3");
        imageList()->clear();
        QCOMPARE(pressAndTakeOne(imageList()), QString("Page3.jpg"));
        QCOMPARE(line("numTextEdit")->text(), QString("4"));
    }

    // Choosing another save folder continues the numbers taken there.
    void newSaveFolderContinuesItsNumbers()
    {
        fNameType = 0;
        const QString kept = SaveFolderPath;
        const QString other = kept + "/other-folder";
        QDir(other).removeRecursively();
        QVERIFY(QDir().mkpath(other));
        writeFile(other + "/41 (2).jpg", "x");
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog) {
                dialog->setDirectory(other);
                static_cast<QDialog*>(dialog)->accept(); // the folder shown is the choice
            }
        });
        window->findChild<QAbstractButton*>("bt_selectpath")->click();
        const QString chosen = SaveFolderPath;
        const QString shown = line("numTextEdit")->text();
        const QString name = chosen == other ? pressAndTakeOne(imageList()) : QString();
        SaveFolderPath = kept;
        line("savepathLineEdit")->setText(kept);
        QCOMPARE(chosen, other);
        QCOMPARE(shown, QString("42"));
        QCOMPARE(name, QString("42.jpg"));
    }

    // A Multi-pdf page is named by date and time: the running number stays.
    void multipdfPageKeepsTheNumber()
    {
        currentFunMode = FunctionMode::Multipdf;
        fNameType = 0;
        fNumIndex = 7;
        line("numTextEdit")->setText("7");
        const QString name = pressAndTakeOne(pdfList());
        QVERIFY2(QRegularExpression("^\\d{17}\\.jpg$").match(name).hasMatch(), qPrintable(name));
        QCOMPARE(fNumIndex, 7);
        QCOMPARE(line("numTextEdit")->text(), QString("7"));
    }

    // Presses in quick succession queue behind each other: each writes its
    // file and is listed in press order, the numbers counting on, while the
    // window shows that work is pending.
    void queuedPressesInPressOrder_data()
    {
        QTest::addColumn<int>("nameType");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("numbers") << 0 << QStringList{"Page7.jpg", "Page8.jpg", "Page9.jpg"};
        QTest::newRow("codes") << 4
                               << QStringList{QString(kCode) + ".jpg", QString(kCode) + " (2).jpg",
                                              QString(kCode) + " (3).jpg"};
    }
    void queuedPressesInPressOrder()
    {
        QFETCH(int, nameType);
        QFETCH(QStringList, names);
        const QString kept = SaveFolderPath;
        SaveFolderPath = kept + "/queued-" + QTest::currentDataTag();
        QDir(SaveFolderPath).removeRecursively();
        QVERIFY(QDir().mkpath(SaveFolderPath));
        fNameType = nameType;
        fNumIndex = 7;
        line("customTextEdit")->setText("Page");
        for (int i = 0; i < 3; ++i) {
            window->on_bt_captrue_clicked();
        }
        const bool busy = window->cursor().shape() == Qt::BusyCursor;
        window->waitForCaptures();
        const QList<Entry> entries = entriesOf(imageList());
        const QSet<QString> written = filesIn(SaveFolderPath);
        const Qt::CursorShape after = window->cursor().shape();
        SaveFolderPath = kept;
        QVERIFY(busy);
        QCOMPARE(after, Qt::ArrowCursor);
        QCOMPARE(written, QSet<QString>(names.begin(), names.end()));
        QCOMPARE(entries.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(entries[i].text, names[i]);
        }
        QCOMPARE(fNumIndex, nameType == 0 ? 10 : 7);
    }

    // Presses queued behind a busy worker keep the options of their own
    // moment: each is pressed with its own, which are changed right after
    // the press, and each file is read back for what its press chose.
    void queuedPressesKeepTheirOwnOptions()
    {
        struct Press
        {
            const char* name;
            int format, colour, quality, crop;
            bool trim, searchable;
        };
        const Press presses[] = {
            {"gray", 2, 1, 80, 0, false, false},        {"binarised", 1, 2, 80, 0, false, true},
            {"trimmed", 2, 0, 80, 0, true, false},      {"quality10", 0, 0, 10, 0, false, false},
            {"quality100", 0, 0, 100, 0, false, false}, {"cropped", 2, 0, 80, 1, false, false},
            {"searchable", 4, 0, 80, 0, false, true},   {"plainpdf", 4, 0, 80, 0, false, false}};
        const auto choose = [](const Press& p) {
            fImgformat = p.format;
            colorMode = p.colour;
            ImgQuality = p.quality;
            cutMode = p.crop;
            isDelBlackedge = p.trim;
            isSearchablePdf = p.searchable;
        };
        const QString kept = SaveFolderPath;
        SaveFolderPath = kept + "/own-options";
        QDir(SaveFolderPath).removeRecursively();
        QVERIFY(QDir().mkpath(SaveFolderPath));
        fNameType = 2;
        const qint64 logBefore = logSize();
        // The worker is held until every press is queued.
        std::promise<void> open;
        std::shared_future<void> gate = open.get_future().share();
        window->captureQueue()->enqueue([gate] { gate.wait(); }, {});
        cutMode = 1; // the live detection finds the areas that the cropped press takes
        QVERIFY(QTest::qWaitFor([] { return videoThread->takeSnapshot().areaCount >= 1; }, 5000));
        for (const Press& p : presses) {
            choose(p);
            line("customTextEdit")->setText(p.name);
            window->on_bt_captrue_clicked();
            // What the next press would choose, and what no press chose.
            choose({"", 3, 3, 50, 3, true, !p.searchable});
        }
        open.set_value();
        window->waitForCaptures();
        QVERIFY(waitForTextLayers(60000));
        const QByteArray log = logSince(logBefore);
        const QString folder = SaveFolderPath;
        SaveFolderPath = kept;
        isSearchablePdf = false;
        ImgQuality = 80;

        const QString ext[] = {".jpg", ".bmp", ".png", ".tif", ".pdf"};
        QStringList names;
        for (const Press& p : presses) {
            names << p.name + ext[p.format];
        }
        QCOMPARE(filesIn(folder), QSet<QString>(names.begin(), names.end()));
        QCOMPARE(imageList()->count(), names.size());
        const auto read = [&](const char* name) {
            return cv::imread((folder + "/" + name).toStdString(), cv::IMREAD_UNCHANGED);
        };
        const cv::Mat gray = read("gray.png"), binarised = read("binarised.bmp");
        QCOMPARE(gray.channels(), 1);
        QCOMPARE(QSize(gray.cols, gray.rows), QSize(kWidth, kHeight));
        QCOMPARE(binarised.channels(), 1);
        QCOMPARE(cv::countNonZero((binarised != 0) & (binarised != 255)), 0);
        // Trimming whitens the desk around the cards; untrimmed it stays dark.
        QCOMPARE(read("trimmed.png").at<cv::Vec3b>(5, 5), cv::Vec3b(255, 255, 255));
        QVERIFY(read("quality100.jpg").at<cv::Vec3b>(5, 5)[1] < 100);
        QCOMPARE(read("quality10.jpg").channels(), 3);
        const qint64 small = QFileInfo(folder + "/quality10.jpg").size();
        const qint64 large = QFileInfo(folder + "/quality100.jpg").size();
        QVERIFY2(small * 3 < large, qPrintable(QString("%1 vs %2").arg(small).arg(large)));
        const cv::Mat card = read("cropped.png");
        QVERIFY2(std::abs(card.cols - 520) <= 8 && std::abs(card.rows - 380) <= 8,
                 qPrintable(QString("%1x%2").arg(card.cols).arg(card.rows)));
        // Only the searchable press's PDF was given to recognition.
        QByteArrayList layered;
        for (const QByteArray& entry : log.split('\n')) {
            if (entry.contains("text layer: ")) {
                layered << entry;
            }
        }
        QCOMPARE(layered.size(), 1);
        QVERIFY2(layered[0].contains((folder + "/searchable.pdf").toUtf8()), layered[0].constData());
    }

    // The same custom name twice: the first file keeps its bytes, the second
    // gets a free name and the list shows that name.
    void takenNameIsNeverOverwritten()
    {
        fNameType = 2;
        line("customTextEdit")->setText("Contract");
        QCOMPARE(pressAndTakeOne(imageList()), QString("Contract.jpg"));
        QFile first(SaveFolderPath + "/Contract.jpg");
        QVERIFY(first.open(QIODevice::ReadOnly));
        const QByteArray bytes = first.readAll();
        first.close();
        imageList()->clear();
        QCOMPARE(pressAndTakeOne(imageList()), QString("Contract (2).jpg"));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), bytes);
    }

    // A folder the still cannot go to: nothing is listed, the running number
    // stays where it was, and the notice and the log say why.
    void noFolderNoFileNoNumber_data()
    {
        QTest::addColumn<QString>("saveFolder");
        QTest::addColumn<int>("nameType");
        QTest::addColumn<QString>("custom");
        QTest::newRow("save folder missing") << "+/gone" << 0 << "Page";
        QTest::newRow("name as folder taken by a file") << "+" << 3 << "plainfile";
        // Refuses new files even to root, unlike permission bits.
        QTest::newRow("read-only file system") << "/proc" << 0 << "Page";
    }
    void noFolderNoFileNoNumber()
    {
        QFETCH(QString, saveFolder);
        QFETCH(int, nameType);
        QFETCH(QString, custom);
        const QString kept = SaveFolderPath;
        writeFile(kept + "/plainfile", "x");
        SaveFolderPath = saveFolder.startsWith('+') ? kept + saveFolder.mid(1) : saveFolder;
        fNameType = nameType;
        fNumIndex = 7;
        line("customTextEdit")->setText(custom);
        line("numTextEdit")->setText("7");
        const auto before = filesIn(kept);
        const qint64 logBefore = logSize();
        window->on_bt_captrue_clicked();
        window->waitForCaptures();
        SaveFolderPath = kept;
        QCOMPARE(imageList()->count(), 0);
        QCOMPARE(fNumIndex, 7);
        QCOMPARE(line("numTextEdit")->text(), QString("7"));
        QCOMPARE(filesIn(kept), before);
        QVERIFY(!QFileInfo::exists(kept + "/gone"));
        QCOMPARE(window->currentNotice(), QString("Nothing saved: the folder is not writable"));
        QVERIFY(logSince(logBefore).contains("notice: Nothing saved: the folder is not writable"));
        QFile::remove(kept + "/plainfile");
    }

    // The save folder goes away while the window runs; once it is back the
    // next press writes again.
    void saveFolderRemovedWhileRunning()
    {
        const QString kept = SaveFolderPath;
        SaveFolderPath = kept + "/removable";
        QVERIFY(QDir().mkpath(SaveFolderPath));
        QVERIFY(QDir(SaveFolderPath).removeRecursively());
        window->on_bt_captrue_clicked();
        window->waitForCaptures();
        QCOMPARE(imageList()->count(), 0);
        QCOMPARE(window->currentNotice(), QString("Nothing saved: the folder is not writable"));
        QVERIFY(QDir().mkpath(SaveFolderPath));
        const QString name = pressAndTakeOne(imageList());
        SaveFolderPath = kept;
        QVERIFY(!name.isEmpty());
    }

    // The disk fills up (a file size limit makes writes fail the same way,
    // root included): a notice, a log line with the system's words, and no
    // partial file or temporary left.
    void fullDiskLosesNothingAndSaysSo()
    {
        fImgformat = 1; // a BMP of the frame: 3.7 MB
        fNameType = 2;
        line("customTextEdit")->setText("Full");
        const auto before = filesIn(SaveFolderPath);
        const qint64 logBefore = logSize();
        {
            const FileSizeLimit limit(1 << 20);
            window->on_bt_captrue_clicked();
            window->waitForCaptures();
        }
        QCOMPARE(filesIn(SaveFolderPath), before);
        QCOMPARE(imageList()->count(), 0);
        QCOMPARE(window->currentNotice(),
                 QString("Nothing saved: the disk is full or the file could not be written"));
        const QByteArray log = logSince(logBefore);
        QVERIFY2(log.contains("File too large"), log.constData());
    }

    // Typed names that a file name cannot hold are cleaned like decoded codes:
    // the still is written inside the save folder, never beside or above it.
    void typedNamesAreCleaned_data()
    {
        QTest::addColumn<int>("nameType");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("expected"); // relative to the save folder; "" a date-time name
        QTest::newRow("custom with slash") << 2 << "a/b"
                                           << "a_b.jpg";
        QTest::newRow("custom with control") << 2 << "tab\there"
                                             << "tab_here.jpg";
        QTest::newRow("custom of dots") << 2 << ".."
                                        << "";
        QTest::newRow("leftover custom text before the number") << 0 << "x/y"
                                                                << "x_y7.jpg";
        QTest::newRow("custom on two lines") << 2 << "Lecture one\npart2"
                                             << "Lecture one_part2.jpg";
        QTest::newRow("custom climbing out") << 2 << "../../escaped"
                                             << "_.._escaped.jpg";
        QTest::newRow("custom refused by FAT") << 2 << "a:b*c?d<e>f|g\"h"
                                               << "a_b_c_d_e_f_g_h.jpg";
        QTest::newRow("custom with trailing dots and blanks") << 2 << "Report. . "
                                                              << "Report.jpg";
        QTest::newRow("custom naming a hidden file") << 2 << ".calmerix-1-aB3xYz.part"
                                                     << "calmerix-1-aB3xYz.part.jpg";
        QTest::newRow("custom of 300 characters")
            << 2 << QString(300, 'n') << QString(kMaxStemBytes, 'n') + ".jpg";
        QTest::newRow("prefix climbing out") << 0 << "../../"
                                             << "_.._7.jpg";
        QTest::newRow("folder with slash") << 3 << "../escape"
                                           << "_escape/";
        QTest::newRow("folder climbing out") << 3 << "../../escdir"
                                             << "_.._escdir/";
        QTest::newRow("folder of dots") << 3 << ".."
                                        << "";
    }
    void typedNamesAreCleaned()
    {
        QFETCH(int, nameType);
        QFETCH(QString, custom);
        QFETCH(QString, expected);
        fNameType = nameType;
        fNumIndex = 7;
        line("customTextEdit")->setText(custom);
        line("numTextEdit")->clear();
        const QString parent = QFileInfo(SaveFolderPath).path();
        const auto parentBefore =
            QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        window->on_bt_captrue_clicked();
        window->waitForCaptures();
        QCOMPARE(imageList()->count(), 1);
        const QString written = imageList()->item(0)->toolTip();
        QVERIFY2(QFileInfo::exists(written), qPrintable(written));
        const QString relative = QDir(SaveFolderPath).relativeFilePath(written);
        if (expected.isEmpty()) {
            QVERIFY2(QRegularExpression("^\\d{17}\\.jpg$").match(relative).hasMatch(), qPrintable(relative));
        } else if (expected.endsWith('/')) {
            QVERIFY2(relative.startsWith(expected), qPrintable(relative));
        } else {
            QCOMPARE(relative, expected);
        }
        QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 parentBefore);
        QCOMPARE(window->currentNotice(), QString());
    }

    void nameAsFolder()
    {
        fNameType = 3;
        line("customTextEdit")->setText("Invoices");
        const QString folder = SaveFolderPath + "/Invoices";
        const auto before = filesIn(folder);
        window->on_bt_captrue_clicked();
        window->waitForCaptures();
        const auto added = filesIn(folder) - before;
        QCOMPARE(added.size(), 1);
        const QString name = *added.begin();
        QCOMPARE(entriesOf(imageList()).size(), 1);
        QCOMPARE(entriesOf(imageList())[0].path, folder + "/" + name);
    }

    void barcodeNaming()
    {
        fNameType = 4;
        fNumIndex = 3;
        QCOMPARE(pressAndTakeOne(imageList()), QString(kCode) + ".jpg");
        QCOMPARE(fNumIndex, 3);
        QCOMPARE(window->currentNotice(), QString());
    }

    // The page carries no QR code: the still keeps its date-and-time name and
    // the notice says so, naming the file.
    void noCodeFoundSaysWhichName()
    {
        fNameType = 4;
        BarQrCodeType = 1;
        const QString name = pressAndTakeOne(imageList());
        QVERIFY2(QRegularExpression("^\\d{17}\\.jpg$").match(name).hasMatch(), qPrintable(name));
        QCOMPARE(window->currentNotice(), "No code was found on the page: saved as " + name);
    }

    void automaticCropTakesTheLargestCard()
    {
        cutMode = 1;
        QVERIFY(QTest::qWaitFor([] { return videoThread->takeSnapshot().areaCount >= 1; }, 5000));
        const QString name = pressAndTakeOne(imageList());
        const QSize size = sizeOf(SaveFolderPath + "/" + name);
        QVERIFY2(std::abs(size.width() - 520) <= 8 && std::abs(size.height() - 380) <= 8,
                 qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
    }

    // Every card is a file and an entry, in area order; with code naming the
    // card with the code names itself and the cards after it.
    void multiGraphCropListsEveryPiece_data()
    {
        QTest::addColumn<int>("nameType");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("custom name") << 2 << "Cards"
                                     << QStringList{"Cards.jpg", "Cards_1.jpg", "Cards_2.jpg"};
        QTest::newRow("taken name") << 2 << "Cards"
                                    << QStringList{"Cards (2).jpg", "Cards (2)_1.jpg", "Cards (2)_2.jpg"};
        QTest::newRow("code on the last card")
            << 4 << "" << QStringList{"", "_1.jpg", QString(kCode) + "_2.jpg"};
    }
    void multiGraphCropListsEveryPiece()
    {
        QFETCH(int, nameType);
        QFETCH(QString, custom);
        QFETCH(QStringList, names);
        cutMode = 3;
        fNameType = nameType;
        line("customTextEdit")->setText(custom);
        QVERIFY(QTest::qWaitFor([] { return videoThread->takeSnapshot().areaCount == 3; }, 5000));
        const auto before = filesIn(SaveFolderPath);
        window->on_bt_captrue_clicked();
        window->waitForCaptures();
        const QList<Entry> listed = entriesOf(imageList());
        QCOMPARE(listed.size(), 3);
        QCOMPARE(filesIn(SaveFolderPath) - before,
                 (QSet<QString>{listed[0].text, listed[1].text, listed[2].text}));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(listed[i].path, SaveFolderPath + "/" + listed[i].text);
            if (names[i].isEmpty()) {
                QVERIFY(QRegularExpression("^\\d{17}\\.jpg$").match(listed[i].text).hasMatch());
            } else if (names[i].startsWith('_')) {
                QCOMPARE(listed[i].text, QFileInfo(listed[0].text).completeBaseName() + names[i]);
            } else {
                QCOMPARE(listed[i].text, names[i]);
            }
        }
    }

    // An uncropped still at an interpolated resolution is enlarged and
    // encoded once: at the slider's quality, with the colour treatment's
    // channels. PDF stills keep the frame's size and honour the slider too.
    void interpolatedResolutionEnlargesUncroppedStills_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("crop");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QSize>("size"); // empty: a cropped card, smaller than the frame
        QTest::addColumn<int>("channels");
        const QSize enlarged(1600, 1200);
        QTest::newRow("jpg, quality 30") << 0 << 0 << 0 << 0 << 30 << enlarged << 3;
        QTest::newRow("jpg, quality 80") << 0 << 0 << 0 << 0 << 80 << enlarged << 3;
        QTest::newRow("jpg, gray") << 0 << 0 << 0 << 1 << 30 << enlarged << 1;
        QTest::newRow("png, binarised") << 0 << 0 << 2 << 2 << 80 << enlarged << 1;
        QTest::newRow("pdf, quality 30") << 0 << 0 << 4 << 0 << 30 << QSize(kWidth, kHeight) << 3;
        QTest::newRow("Multi-pdf page, quality 30") << 1 << 0 << 4 << 0 << 30 << enlarged << 3;
        QTest::newRow("automatic crop") << 0 << 1 << 0 << 0 << 30 << QSize() << 3;
    }
    void interpolatedResolutionEnlargesUncroppedStills()
    {
        QFETCH(int, mode);
        QFETCH(int, crop);
        QFETCH(int, format);
        QFETCH(int, colour);
        QFETCH(int, quality);
        QFETCH(QSize, size);
        QFETCH(int, channels);
        currentFunMode = mode == 1 ? FunctionMode::Multipdf : FunctionMode::Document;
        cutMode = crop;
        fImgformat = format;
        colorMode = colour;
        ImgQuality = quality;
        if (crop == 1) {
            QVERIFY(QTest::qWaitFor([] { return videoThread->takeSnapshot().areaCount >= 1; }, 5000));
        }
        QComboBox* resolutions = window->findChild<QComboBox*>("resolutionComBox");
        const int kept = resolutions->currentIndex();
        {
            const QSignalBlocker block(resolutions); // choosing it must not reopen the camera
            resolutions->addItem("1600x1200 (interpolated)");
            resolutions->setCurrentIndex(resolutions->count() - 1);
        }
        is1100wTo1300w = true;
        const QString name = pressAndTakeOne(mode == 1 ? pdfList() : imageList());
        is1100wTo1300w = false;
        ImgQuality = 80;
        {
            const QSignalBlocker block(resolutions);
            resolutions->removeItem(resolutions->count() - 1);
            resolutions->setCurrentIndex(kept);
        }
        QVERIFY(!name.isEmpty());
        const QString path = SaveFolderPath + "/" + name;
        const QByteArray bytes = fileBytes(path);
        if (name.endsWith(".pdf")) {
            QCOMPARE(pdfPageSizes(path), QVector<QSize>{size});
            QCOMPARE(jpegQualityOf(bytes), quality);
            return;
        }
        const cv::Mat back = cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED);
        if (size.isEmpty()) {
            QVERIFY(back.cols < kWidth);
        } else {
            QCOMPARE(QSize(back.cols, back.rows), size);
        }
        QCOMPARE(back.channels(), channels);
        if (name.endsWith(".jpg")) {
            QCOMPARE(jpegQualityOf(bytes), quality);
        }
        if (colour == 2) { // black and white only
            QCOMPARE(cv::countNonZero(back == 0) + cv::countNonZero(back == 255), int(back.total()));
        }
    }

    // The enlarged copy does not fit on the disk: the still stays at the
    // camera's size, the user is told, and no temporary is left beside it.
    void failedEnlargementKeepsTheOriginal()
    {
        fImgformat = 1; // BMP: 3.7 MB at the camera's size, 5.8 MB enlarged
        QComboBox* resolutions = window->findChild<QComboBox*>("resolutionComBox");
        const int kept = resolutions->currentIndex();
        {
            const QSignalBlocker block(resolutions);
            resolutions->addItem("1600x1200");
            resolutions->setCurrentIndex(resolutions->count() - 1);
        }
        is1100wTo1300w = true;
        QString name;
        {
            const FileSizeLimit limit(9 << 19); // 4.5 MB
            name = pressAndTakeOne(imageList());
        }
        is1100wTo1300w = false;
        {
            const QSignalBlocker block(resolutions);
            resolutions->removeItem(resolutions->count() - 1);
            resolutions->setCurrentIndex(kept);
        }
        QVERIFY(!name.isEmpty());
        QCOMPARE(sizeOf(SaveFolderPath + "/" + name), QSize(kWidth, kHeight));
        QCOMPARE(window->currentNotice(),
                 QString("Saved without enlargement: the enlarged picture could not be written"));
    }

private:
    QLineEdit* line(const char* name) { return window->findChild<QLineEdit*>(name); }
    QListWidget* imageList() { return window->findChild<QListWidget*>("listWidget1"); }
    QListWidget* pdfList() { return window->findChild<QListWidget*>("pdflistWidget"); }

    // Presses capture once; exactly one new file in the save folder, listed
    // once in list under its name with its path. Returns the name.
    QString pressAndTakeOne(QListWidget* list)
    {
        const auto before = filesIn(SaveFolderPath);
        const int count = list->count();
        window->on_bt_captrue_clicked();
        window->waitForCaptures();
        const auto added = filesIn(SaveFolderPath) - before;
        if (added.size() != 1 || list->count() != count + 1) {
            qWarning() << "added" << added << "entries" << list->count() - count;
            return QString();
        }
        const QString name = *added.begin();
        const QListWidgetItem* item = list->item(list->count() - 1);
        if (item->text() != name || item->toolTip() != SaveFolderPath + "/" + name) {
            qWarning() << "entry" << item->text() << item->toolTip();
            return QString();
        }
        return name;
    }

    MainWindow* window = nullptr;
};

CALMERIX_TEST_MAIN(TestCaptureWindow, QApplication)
#include "tst_capture_window.moc"
