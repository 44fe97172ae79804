// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the demo camera's scenes and encodes them with the ffmpeg tool:
//
//   calmerix-demo-scene <ffmpeg> <output folder>
//
// scene.mkv   3264x2448: a dark desk with a slightly turned page of text, a
//             Code 128 barcode, a QR code and a red stamp; every few seconds
//             the page slides away and the next one lies beneath. The last
//             page gives way to the first, so the clip loops seamlessly.
// assist.mkv  640x480: a blue-green card with a turning clock hand and a
//             running yellow mark, for the assist camera.
//
// Frames go to ffmpeg through a pipe as raw BGR; each file is written under a
// temporary name and renamed when complete.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <qrencode.h>
#include <zint.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both sides divide evenly by 8, so the quarter-size shadow and the eighth-size grain keep the
// frame's proportions. They must at least stay even, because the yuv420p output stores colour at
// half resolution in both directions.
constexpr int kWidth = 3264;
constexpr int kHeight = 2448;
constexpr int kFps = 5;
// With kTurnFrames this sets the clip length: 3 pages of 30 + 8 frames make 114 frames, or 22.8 s
// at 5 fps.
constexpr int kStillFrames = 30; // 6 s on each page
constexpr int kTurnFrames = 8;   // 1.6 s of motion

constexpr int kPageWidth = 1500;
constexpr int kPageHeight = 2121; // A4

struct PageContent
{
    // Must not be empty: renderPage takes the last character to choose where the body text starts.
    std::string title;
    std::string barcode;
    std::string qr;
    double angle; // degrees, positive counter-clockwise
    std::string stamp;
};

// renderScene shows these in order and wraps round. A qr text of up to 26 bytes keeps the QR code
// at 25 modules, the width renderPage reserves for it.
const PageContent kPages[] = {
    {"Calmerix demo page 1", "CALMERIX-0001", "Calmerix demo page 1", 3.0, "APPROVED"},
    {"Calmerix demo page 2", "CALMERIX-0002", "Calmerix demo page 2", -2.5, "RECEIVED"},
    {"Calmerix demo page 3", "CALMERIX-0003", "Calmerix demo page 3", 1.5, "COPY"},
};

const char* const kText[] = {
    "The quick brown fox jumps over the lazy dog near the river bank.",
    "Document cameras turn paper into files: crop, straighten, name.",
    "Each page is captured, deskewed and written as JPG, PNG or PDF.",
    "A barcode or QR code on the page may give the file its name.",
    "Turn the page and the automatic capture takes the next picture.",
    "Several pages may be merged into one picture or one document.",
    "The assist camera shows a second view inset in the first one.",
    "Colour modes: original, gray, binarization, optimised document.",
    "Pack my box with five dozen liquor jugs, said the clerk at noon.",
    "Invoice 2026-0417   Amount due 1,284.50   Terms 30 days net.",
    "Sphinx of black quartz, judge my vow; how vexingly quick daft zebras.",
    "Lines of text give the edge detection and the optimiser work.",
};

// ---- codes -----------------------------------------------------------------

void drawCode128(cv::Mat& page, const std::string& data, cv::Point topLeft, int module, int height)
{
    // The deleter frees the symbol on the throwing paths too.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        throw std::runtime_error("zint: out of memory");
    }
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    // Results below ZINT_ERROR are warnings, and the symbol is still drawn. The message is copied
    // out of the symbol before the unwinding frees it.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                        int(data.size())) >= ZINT_ERROR) {
        throw std::runtime_error(std::string("zint: ") + symbol->errtxt);
    }
    for (int col = 0; col < symbol->width; ++col) {
        // zint packs eight modules into a byte, lowest bit first: column 10 is bit 2 of byte 1.
        // Only row 0 is read, as Code 128 is a single row that is stretched here to the full
        // height.
        if ((symbol->encoded_data[0][col >> 3] >> (col & 7)) & 1) {
            cv::rectangle(page, cv::Rect(topLeft.x + col * module, topLeft.y, module, height),
                          cv::Scalar(20, 20, 20), cv::FILLED);
        }
    }
    const int textY = topLeft.y + height + 45;
    cv::putText(page, data, cv::Point(topLeft.x + 10 * module, textY), cv::FONT_HERSHEY_SIMPLEX, 1.3,
                cv::Scalar(30, 30, 30), 2, cv::LINE_AA);
}

// Draws one square of module pixels for each dark module, with topLeft as the corner of the symbol
// itself. No quiet zone is added, so the caller has to leave blank paper around it.
void drawQr(cv::Mat& page, const std::string& data, cv::Point topLeft, int module)
{
    // Version 0 lets the library pick the smallest symbol that holds the data, so the drawn size
    // depends on the text length.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.data()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code) {
        throw std::runtime_error("qrencode: cannot encode the data");
    }
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Each module has a byte of its own, and only the lowest bit says dark or light. The
            // other bits carry flags about the module's role and must be masked off.
            if (code->data[y * code->width + x] & 1) {
                cv::rectangle(page, cv::Rect(topLeft.x + x * module, topLeft.y + y * module, module, module),
                              cv::Scalar(20, 20, 20), cv::FILLED);
            }
        }
    }
}

// ---- the page and the desk --------------------------------------------------

void drawStamp(cv::Mat& page, const std::string& word, cv::Point centre)
{
    // Drawn on its own layer and blended, as ink that lets the paper through.
    cv::Mat layer = page.clone();
    // Colours are in BGR order here as in all the drawing code, so the 200 is the red channel.
    const cv::Scalar red(40, 30, 200);
    cv::circle(layer, centre, 170, red, 14, cv::LINE_AA);
    cv::circle(layer, centre, 140, red, 5, cv::LINE_AA);
    int baseline = 0;
    const cv::Size size = cv::getTextSize(word, cv::FONT_HERSHEY_DUPLEX, 1.7, 6, &baseline);
    // The word is drawn upright on a small mask first, because putText cannot draw at an angle.
    // The 10 pixel margin leaves room for the thick strokes.
    cv::Mat text = cv::Mat::zeros(cv::Size(size.width + 20, size.height + baseline + 20), CV_8UC1);
    cv::putText(text, word, cv::Point(10, size.height + 10), cv::FONT_HERSHEY_DUPLEX, 1.7, cv::Scalar(255), 6,
                cv::LINE_AA);
    const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(text.cols / 2.0f, text.rows / 2.0f), 18, 1.0);
    cv::Mat turned;
    cv::warpAffine(text, turned, turn, text.size());
    const cv::Rect at(centre.x - turned.cols / 2, centre.y - turned.rows / 2, turned.cols, turned.rows);
    // layer(at) shares the layer's pixels, so setTo paints into the layer wherever the mask is not
    // zero. The rectangle must lie wholly inside the page, or OpenCV throws.
    layer(at).setTo(red, turned);
    // Where nothing was stamped, layer and page are equal and the blend changes nothing. On bare
    // paper the ink's red channel becomes 0.8 * 200 + 0.2 * 244, about 209, and dark text beneath
    // still shows through.
    cv::addWeighted(layer, 0.8, page, 0.2, 0, page);
}

// Each page's line of Chinese, drawn with FreeType from a CJK TrueType font
// (OpenCV's own fonts have no Chinese glyphs); left out without a font.
std::string chineseFont;
const char* const kChinese = "演示文件：扫描页面上的中文文字可以搜索";

// Decodes UTF-8 into the code points FreeType looks glyphs up by. It expects well-formed input and
// does not validate it.
std::vector<char32_t> codePoints(const std::string& utf8)
{
    std::vector<char32_t> points;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the sequence length, and the mask below keeps its payload
        // bits: 5, 4 or 3 bits for lengths 2, 3 and 4.
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k) {
            // Each continuation byte adds six bits. For E6 BC 94 the value goes 6, 0x1BC, 0x6F14,
            // the first character of kChinese. The loop's size check keeps a sequence cut short at
            // the end from reading past the string.
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

// origin is the left end of the baseline, not the top corner. A missing or unusable font is no
// error: the page is simply rendered without this line.
void drawFontLine(cv::Mat& page, const std::string& utf8, cv::Point origin, int pixels, cv::Scalar colour)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (chineseFont.empty() || FT_Init_FreeType(&library) != 0) {
        return;
    }
    // Width 0 means the same as the height. If a step fails, FT_Done_FreeType below still releases
    // whatever the library holds, including an open face.
    if (FT_New_Face(library, chineseFont.c_str(), 0, &face) == 0 &&
        FT_Set_Pixel_Sizes(face, 0, pixels) == 0) {
        int x = origin.x;
        for (const char32_t point : codePoints(utf8)) {
            // FT_LOAD_RENDER leaves an 8-bit coverage bitmap in the face's single glyph slot. The
            // next load overwrites it, so each glyph is blended into the page before going on.
            if (FT_Load_Char(face, point, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot glyph = face->glyph;
            for (unsigned row = 0; row < glyph->bitmap.rows; ++row) {
                // bitmap_top counts upwards from the baseline while image rows count downwards,
                // hence the subtraction.
                const int y = origin.y - glyph->bitmap_top + int(row);
                for (unsigned col = 0; col < glyph->bitmap.width; ++col) {
                    const int px = x + glyph->bitmap_left + int(col);
                    if (y < 0 || y >= page.rows || px < 0 || px >= page.cols) {
                        continue;
                    }
                    // Rows are pitch bytes apart, which may be more than the visible width. The
                    // coverage becomes an opacity from 0 to 1 that mixes the colour into the
                    // paper.
                    const double a = glyph->bitmap.buffer[row * glyph->bitmap.pitch + col] / 255.0;
                    cv::Vec3b& p = page.at<cv::Vec3b>(y, px);
                    for (int k = 0; k < 3; ++k) {
                        p[k] = cv::saturate_cast<uchar>(p[k] * (1 - a) + colour[k] * a);
                    }
                }
            }
            // The advance is in 1/64 pixel: 2816 moves the pen by 44 pixels.
            x += int(glyph->advance.x >> 6);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// Draws the page upright and unshadowed at its full size; layPage does the turning. Positions are
// fixed, so changing one block means checking its neighbours: the text baselines run from 380 to
// 1366, the Chinese line sits at 1440 and the codes begin at 1480.
cv::Mat renderPage(const PageContent& content)
{
    cv::Mat page(kPageHeight, kPageWidth, CV_8UC3, cv::Scalar(238, 242, 244));
    cv::putText(page, content.title, cv::Point(120, 230), cv::FONT_HERSHEY_DUPLEX, 2.4,
                cv::Scalar(25, 25, 25), 4, cv::LINE_AA);
    cv::line(page, cv::Point(120, 280), cv::Point(kPageWidth - 120, 280), cv::Scalar(60, 60, 60), 3);
    int y = 380;
    const int lines = int(sizeof kText / sizeof kText[0]);
    for (int i = 0; i < 18; ++i) {
        // The title's last character shifts the starting line so the pages differ. '1' is 49, and
        // 49 % 12 = 1, so page 1 starts with the second entry; with 18 rows and 12 entries, the
        // first six lines appear twice.
        const std::string& line = kText[(i + content.title.back()) % lines];
        cv::putText(page, line, cv::Point(120, y), cv::FONT_HERSHEY_SIMPLEX, 1.05, cv::Scalar(40, 40, 40), 2,
                    cv::LINE_AA);
        y += 58;
    }
    drawFontLine(page, kChinese, cv::Point(120, 1440), 44, cv::Scalar(40, 40, 40));
    drawCode128(page, content.barcode, cv::Point(120, 1500), 4, 230);
    // 25 modules of 14 pixels make 350, which puts the left edge at 1030 and the right edge on the
    // 120 pixel margin.
    drawQr(page, content.qr, cv::Point(kPageWidth - 120 - 25 * 14, 1480), 14);
    // Comes after the body text because the stamp overlaps it and has to blend with what is
    // already drawn.
    drawStamp(page, content.stamp, cv::Point(1050, 1100));
    cv::line(page, cv::Point(120, 1960), cv::Point(kPageWidth - 120, 1960), cv::Scalar(90, 90, 90), 2);
    cv::putText(page, "Calmerix - demo document", cv::Point(120, 2010), cv::FONT_HERSHEY_SIMPLEX, 0.9,
                cv::Scalar(70, 70, 70), 2, cv::LINE_AA);
    return page;
}

cv::Mat renderDesk()
{
    // Dark wood: a gentle gradient with a fixed grain, the same in every frame.
    cv::Mat desk(kHeight, kWidth, CV_8UC3);
    // Noise made at an eighth of the size and then enlarged gives soft blotches rather than
    // single-pixel speckle. The fixed seed makes every run produce the same desk.
    cv::Mat grain(kHeight / 8, kWidth / 8, CV_32FC1);
    cv::RNG rng(12345);
    rng.fill(grain, cv::RNG::NORMAL, 0, 6);
    cv::resize(grain, grain, desk.size(), 0, 0, cv::INTER_LINEAR);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = desk.ptr<cv::Vec3b>(y);
        const auto* g = grain.ptr<float>(y);
        for (int x = 0; x < kWidth; ++x) {
            // The shade is 1.0 in the middle and falls to about 0.75 in the corners, where
            // hypot(0.5, 0.5) is 0.707.
            const double shade =
                1.0 - 0.35 * std::hypot((x - kWidth / 2.0) / kWidth, (y - kHeight / 2.0) / kHeight);
            const double n = g[x];
            // The same noise value goes to all three channels, so the grain changes brightness and
            // hardly the tint. saturate_cast clamps the sums to 0..255.
            row[x] =
                cv::Vec3b(cv::saturate_cast<uchar>(32 * shade + n), cv::saturate_cast<uchar>(42 * shade + n),
                          cv::saturate_cast<uchar>(55 * shade + n));
        }
    }
    return desk;
}

// The page's placement on the desk: turned by angle about its centre, which
// lies at `centre`.
cv::Mat placement(double angle, cv::Point2d centre)
{
    // The rotation leaves the page's own centre in place, so adding the difference of the two
    // centres moves it to the target. For the resting centre (1672, 1224) that adds 922 and 163.5.
    // The matrix maps page to frame, the direction warpAffine expects by default.
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(kPageWidth / 2.0f, kPageHeight / 2.0f), angle, 1.0);
    m.at<double>(0, 2) += centre.x - kPageWidth / 2.0;
    m.at<double>(1, 2) += centre.y - kPageHeight / 2.0;
    return m;
}

// Lays the page onto the frame with a soft shadow; `lift` (0..1) widens the
// shadow as the page is lifted off the stack.
void layPage(cv::Mat& frame, const cv::Mat& page, const cv::Mat& where, double lift)
{
    // A solid page shape, warped once for the shadow and once as the blending mask.
    const cv::Mat white(page.size(), CV_8UC1, cv::Scalar(255));
    // Shadow, computed at a quarter of the size for speed.
    {
        // Scaling the whole matrix maps the full-size page straight into quarter-size coordinates.
        // It works on a new matrix, as `where` is needed unscaled below.
        cv::Mat small = where.clone() * 0.25;
        // Offsets are in quarter-size pixels: 12 shifts the shadow by 48 pixels in the frame, and
        // a fully lifted page by 42 * 4 = 168.
        small.at<double>(0, 2) += 12 + 30 * lift;
        small.at<double>(1, 2) += 12 + 30 * lift;
        cv::Mat shadow;
        cv::warpAffine(white, shadow, small, cv::Size(kWidth / 4, kHeight / 4));
        // GaussianBlur needs an odd kernel size: this gives 13 for a page at rest and 53 at full
        // lift.
        const int blur = 2 * int(6 + 20 * lift) + 1;
        cv::GaussianBlur(shadow, shadow, cv::Size(blur, blur), 0);
        cv::resize(shadow, shadow, frame.size(), 0, 0, cv::INTER_LINEAR);
        cv::Mat f;
        frame.convertTo(f, CV_32FC3);
        cv::Mat s;
        // Turns shadow strength into a brightness factor: 0 becomes 1.0 and leaves the desk alone,
        // 255 becomes 0.4. The shadow has to go into the frame before the page, which then covers
        // most of it.
        shadow.convertTo(s, CV_32FC1, -0.6 / 255.0, 1.0);
        cv::Mat s3;
        cv::merge(std::vector<cv::Mat>{s, s, s}, s3);
        cv::multiply(f, s3, f);
        f.convertTo(frame, CV_8UC3);
    }
    cv::Mat warped;
    cv::Mat mask;
    cv::warpAffine(page, warped, where, frame.size(), cv::INTER_LINEAR);
    cv::warpAffine(white, mask, where, frame.size(), cv::INTER_LINEAR);
    // Anti-aliased edge: blend by the warped mask.
    cv::Mat alpha;
    mask.convertTo(alpha, CV_32FC1, 1.0 / 255.0);
    cv::Mat a3;
    cv::merge(std::vector<cv::Mat>{alpha, alpha, alpha}, a3);
    cv::Mat f;
    cv::Mat w;
    frame.convertTo(f, CV_32FC3);
    warped.convertTo(w, CV_32FC3);
    // Scalar::all is needed because a bare 1.0 would convert to (1, 0, 0, 0) and invert the first
    // channel only. Where alpha is 0 the frame stays as it was.
    cv::Mat out = w.mul(a3) + f.mul(cv::Scalar::all(1.0) - a3);
    out.convertTo(frame, CV_8UC3);
}

// ---- ffmpeg -------------------------------------------------------------------

class Encoder
{
public:
    // Starts ffmpeg with its standard input on a pipe. Afterwards call write once per frame, then
    // finish. Raw video has no header, so each frame must have exactly this width and height in
    // 8-bit BGR.
    Encoder(const std::string& ffmpeg, const std::string& output, int width, int height, int fps)
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string rate = std::to_string(fps);
        // Options before -i describe the raw input, those after it the output, which is why
        // -pix_fmt appears twice. -y lets ffmpeg overwrite a temporary file left by an earlier
        // run.
        std::vector<std::string> args = {
            ffmpeg,     "-hide_banner", "-loglevel", "error",   "-y",       "-f",       "rawvideo",
            "-pix_fmt", "bgr24",        "-s",        size,      "-r",       rate,       "-i",
            "pipe:0",   "-c:v",         "libx264",   "-preset", "veryfast", "-crf",     "18",
            "-pix_fmt", "yuv420p",      "-g",        "25",      "-f",       "matroska", output};
        pid_ = ::fork();
        if (pid_ < 0) {
            throw std::runtime_error("fork failed");
        }
        if (pid_ == 0) {
            ::dup2(fds[0], 0);
            ::close(fds[0]);
            ::close(fds[1]);
            // The child has closed its copy of the write end by now; if it kept one, ffmpeg would
            // never see the end of its input. The pointers refer to the strings in args, which
            // live until exec replaces the process.
            std::vector<char*> argv;
            for (std::string& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            // Reached only when exec failed. _exit ends the child without running the parent's
            // destructors or flushing its copied stdio buffers, and finish in the parent sees
            // status 127 as a failure.
            std::perror("exec ffmpeg");
            ::_exit(127);
        }
        ::close(fds[0]);
        // Only the write end stays open here. With the parent's read end closed, a write fails
        // once ffmpeg has gone instead of blocking on a full pipe.
        fd_ = fds[1];
    }

    ~Encoder()
    {
        // Does work only when an exception skipped finish, which sets both members to -1. The pipe
        // must be closed before the wait, since ffmpeg runs until its input ends.
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }

    void write(const cv::Mat& frame)
    {
        // Rows may be padded in memory, and ffmpeg would read the padding as pixels; a clone is
        // stored without gaps.
        const cv::Mat packed = frame.isContinuous() ? frame : frame.clone();
        const char* p = reinterpret_cast<const char*>(packed.data);
        size_t left = packed.total() * packed.elemSize();
        while (left > 0) {
            // A pipe takes far less than a scene frame of 23,970,816 bytes at once, so partial
            // writes are normal and the loop carries on from where the last one stopped.
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // main ignores SIGPIPE, so a vanished ffmpeg shows up here as an error; otherwise the
            // signal would end the program before the exception could be thrown.
            if (n <= 0) {
                throw std::runtime_error("ffmpeg stopped reading its input");
            }
            p += n;
            left -= size_t(n);
        }
    }

    // Closes the input and waits; true when ffmpeg succeeded.
    bool finish()
    {
        ::close(fd_);
        fd_ = -1;
        int status = 0;
        const pid_t pid = pid_;
        // Cleared before the wait so the destructor does not wait for the same process again. An
        // ffmpeg killed by a signal fails the WIFEXITED test and counts as a failure.
        pid_ = -1;
        return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

// Maps 0..1 onto 0..1 with zero slope at both ends, so motion starts and stops gently: 1/9 gives
// about 0.03 and 0.5 stays 0.5.
double ease(double t)
{
    return t * t * (3 - 2 * t);
}

void renderScene(const std::string& ffmpeg, const std::string& output)
{
    // Desk, pages and resting views are rendered once up front, so a still frame costs only the
    // write and a turning frame a single layPage.
    const cv::Mat desk = renderDesk();
    const cv::Point2d centre(kWidth / 2.0 + 40, kHeight / 2.0);
    const int count = int(sizeof kPages / sizeof kPages[0]);
    std::vector<cv::Mat> pages;
    std::vector<cv::Mat> stills;
    for (const PageContent& content : kPages) {
        pages.push_back(renderPage(content));
        cv::Mat still = desk.clone();
        layPage(still, pages.back(), placement(content.angle, centre), 0);
        stills.push_back(still);
    }

    Encoder encoder(ffmpeg, output, kWidth, kHeight, kFps);
    for (int p = 0; p < count; ++p) {
        for (int i = 0; i < kStillFrames; ++i) {
            encoder.write(stills[p]);
        }
        // The page is lifted and slides off to the left, turning a little,
        // uncovering the next one.
        const int next = (p + 1) % count;
        for (int i = 1; i <= kTurnFrames; ++i) {
            // Dividing by kTurnFrames + 1 leaves out t = 0 and t = 1, which would only repeat the
            // stills before and after. The last step, ease(8/9), is about 0.97 and already has the
            // page outside the left edge.
            const double t = ease(double(i) / (kTurnFrames + 1));
            // layPage draws in place, so without the clone the moving page would be left behind in
            // the next page's still.
            cv::Mat frame = stills[next].clone();
            const cv::Point2d moved(centre.x - t * (kWidth * 0.95), centre.y + 120 * std::sin(t * M_PI));
            // The sine is 0 at both ends and 1 halfway, so the page rises and settles again while
            // its shadow widens and narrows.
            layPage(frame, pages[p], placement(kPages[p].angle + 14 * t, moved), std::sin(t * M_PI));
            encoder.write(frame);
        }
    }
    if (!encoder.finish()) {
        throw std::runtime_error("ffmpeg failed on " + output);
    }
}

// A blue-green card with a clock whose hand turns and a yellow mark that runs
// along its foot: nothing like the desk and the page of the main scene, so
// the inset shows at once.
void renderAssist(const std::string& ffmpeg, const std::string& output)
{
    constexpr int w = 640;
    constexpr int h = 480;
    constexpr int fps = 10;
    constexpr int frames = 60;
    Encoder encoder(ffmpeg, output, w, h, fps);
    for (int i = 0; i < frames; ++i) {
        cv::Mat frame(h, w, CV_8UC3, cv::Scalar(160, 130, 20));
        cv::putText(frame, "ASSIST CAMERA", cv::Point(150, 70), cv::FONT_HERSHEY_DUPLEX, 1.3,
                    cv::Scalar(255, 255, 255), 2, cv::LINE_AA);
        // 60 frames turn the hand by 6 degrees each, so frame 60 would equal frame 0 and the hand
        // loops without a jump.
        const double a = 2 * M_PI * i / frames;
        const cv::Point c(w / 2, h / 2 + 10);
        cv::circle(frame, c, 130, cv::Scalar(250, 250, 250), cv::FILLED, cv::LINE_AA);
        cv::circle(frame, c, 130, cv::Scalar(40, 40, 40), 4, cv::LINE_AA);
        // Sine for x and negative cosine for y start the hand at twelve and turn it clockwise: at
        // i = 15 the offset is (115, 0), three o'clock.
        cv::line(frame, c, c + cv::Point(int(115 * std::sin(a)), int(-115 * std::cos(a))),
                 cv::Scalar(40, 40, 40), 6, cv::LINE_AA);
        // Multiplying before the integer division matters, as i / frames alone would always be 0.
        // The mark runs from x = 60 to 571 and jumps back when the clip repeats.
        cv::circle(frame, cv::Point(60 + (w - 120) * i / frames, h - 45), 20, cv::Scalar(0, 220, 255),
                   cv::FILLED, cv::LINE_AA);
        encoder.write(frame);
    }
    if (!encoder.finish()) {
        throw std::runtime_error("ffmpeg failed on " + output);
    }
}

void renderTo(void (*render)(const std::string&, const std::string&), const std::string& ffmpeg,
              const std::string& path)
{
    // Lies beside the target so the rename stays within one file system and replaces an older file
    // in one step. If rendering throws, the file at path is left untouched.
    const std::string partial = path + ".partial.mkv";
    render(ffmpeg, partial);
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        throw std::runtime_error("cannot rename " + partial + ": " + std::strerror(errno));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <ffmpeg> <output folder> [CJK TrueType font]\n", argv[0]);
        return 2;
    }
    // Set before any rendering, since drawFontLine reads it; empty means no Chinese line.
    chineseFont = argc == 4 ? argv[3] : "";
    ::signal(SIGPIPE, SIG_IGN);
    const std::string ffmpeg = argv[1];
    const std::string folder = argv[2];
    try {
        // The folder must already exist, as nothing here creates it. The clips are made one after
        // the other, so if the scene fails, the finished assist.mkv remains and the exit code is
        // 1.
        renderTo(renderAssist, ffmpeg, folder + "/assist.mkv");
        renderTo(renderScene, ffmpeg, folder + "/scene.mkv");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "calmerix-demo-scene: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
