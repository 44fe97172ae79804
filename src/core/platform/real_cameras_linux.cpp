// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/real_cameras.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Rate assumed for a size whose frame intervals the driver does not list.
constexpr double kUnlistedFps = 30.0;

// Owns one device descriptor and closes it at the end of the scope, so the early returns and
// continues below need no cleanup. Copying is deleted because two owners would close the same
// descriptor twice.
class Fd
{
public:
    // O_CLOEXEC keeps the descriptor out of programs started while it is open. A failed open
    // leaves fd_ negative and the reason in errno.
    explicit Fd(const QByteArray& path) : fd_(::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}
    ~Fd()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    bool ok() const { return fd_ >= 0; }
    int get() const { return fd_; }

private:
    int fd_;
};

// Repeats the call while a signal interrupts it. The enumeration loops take any failure as the end
// of the list, so an EINTR passed on to them would silently cut off formats, sizes or rates.
int xioctl(int fd, unsigned long request, void* arg)
{
    int r;
    do {
        r = ::ioctl(fd, request, arg);
    } while (r < 0 && errno == EINTR);
    return r;
}

// The modes of one pixel format of a node. Formats stay separate here because realCameraInput
// compares the rates of MJPEG with those of uncompressed formats; a compressed format that is not
// mjpeg counts for neither side.
struct FormatModes
{
    bool compressed = false;
    bool mjpeg = false;
    QList<CameraMode> modes;
};

// V4L2 states the time per frame, so the rate is its inverse: 1/30 s gives 30. A zero numerator
// gives 0, which ratesFor drops when it is the highest rate.
double fpsOf(const v4l2_fract& interval)
{
    return interval.numerator == 0 ? 0.0 : double(interval.denominator) / double(interval.numerator);
}

// The rates of one size: one entry per discrete interval, or one range.
QList<CameraMode> ratesFor(int fd, quint32 pixelFormat, int width, int height)
{
    QList<CameraMode> modes;
    v4l2_frmivalenum ival;
    std::memset(&ival, 0, sizeof ival);
    ival.pixel_format = pixelFormat;
    ival.width = quint32(width);
    ival.height = quint32(height);
    for (ival.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &ival) == 0; ++ival.index) {
        CameraMode mode{width, height, 0, 0};
        if (ival.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            mode.minFps = mode.maxFps = fpsOf(ival.discrete);
        } else {
            // The ends swap because intervals are durations: a range from 1/30 s (min) to 1/5 s
            // (max) becomes minFps 5 and maxFps 30.
            mode.minFps = fpsOf(ival.stepwise.max);
            mode.maxFps = fpsOf(ival.stepwise.min);
        }
        if (mode.maxFps > 0) {
            modes.append(mode);
        }
        // A stepwise or continuous range is described completely by index 0; only discrete
        // intervals go on to further indexes.
        if (ival.type != V4L2_FRMIVAL_TYPE_DISCRETE) {
            break;
        }
    }
    // Also reached when the driver rejects the request at index 0, so each size passed in yields
    // at least one mode.
    if (modes.isEmpty()) {
        modes.append(CameraMode{width, height, kUnlistedFps, kUnlistedFps});
    }
    std::stable_sort(modes.begin(), modes.end(),
                     [](const CameraMode& a, const CameraMode& b) { return a.maxFps > b.maxFps; });
    return modes;
}

// Opens the node itself for the length of the call. A node that cannot be opened gives the same
// empty list as one without formats, so callers cannot tell the two apart.
QList<FormatModes> enumerateFormats(const QByteArray& node)
{
    QList<FormatModes> formats;
    Fd fd(node);
    if (!fd.ok()) {
        return formats;
    }
    v4l2_fmtdesc desc;
    // The V4L2 structures have reserved fields that must be zero, and the type or pixel format has
    // to be set before the first request.
    std::memset(&desc, 0, sizeof desc);
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (desc.index = 0; xioctl(fd.get(), VIDIOC_ENUM_FMT, &desc) == 0; ++desc.index) {
        FormatModes format;
        format.compressed = (desc.flags & V4L2_FMT_FLAG_COMPRESSED) != 0;
        format.mjpeg = desc.pixelformat == V4L2_PIX_FMT_MJPEG || desc.pixelformat == V4L2_PIX_FMT_JPEG;
        v4l2_frmsizeenum size;
        std::memset(&size, 0, sizeof size);
        size.pixel_format = desc.pixelformat;
        for (size.index = 0; xioctl(fd.get(), VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                format.modes +=
                    ratesFor(fd.get(), desc.pixelformat, int(size.discrete.width), int(size.discrete.height));
                continue;
            }
            // A stepwise range: its two ends stand for it.
            format.modes += ratesFor(fd.get(), desc.pixelformat, int(size.stepwise.max_width),
                                     int(size.stepwise.max_height));
            // With equal ends the range is a single size, which would otherwise be listed twice.
            if (size.stepwise.min_width != size.stepwise.max_width ||
                size.stepwise.min_height != size.stepwise.max_height) {
                format.modes += ratesFor(fd.get(), desc.pixelformat, int(size.stepwise.min_width),
                                         int(size.stepwise.min_height));
            }
            break;
        }
        formats.append(format);
    }
    return formats;
}

// An unreadable file gives the same empty string as an empty one; usbIdsAbove takes both as "not
// here". Trimming removes the newline that ends a sysfs value, which the id pattern should not
// have to deal with.
QString readTrimmed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromLatin1(file.read(64)).trimmed();
}

// A node that cannot be opened (most often: the user is not in the "video"
// group) is reported once, not on every poll of the camera list.
void warnOnce(const QByteArray& node, int error)
{
    // Function statics, shared by all threads that enumerate cameras, so the mutex guards both the
    // lookup and the insertion.
    static QMutex mutex;
    static QSet<QByteArray> reported;
    // The error is part of the key: a node that first fails with EACCES and later with EBUSY is
    // reported once for each.
    const QByteArray key = node + ':' + QByteArray::number(error);
    QMutexLocker lock(&mutex);
    if (reported.contains(key)) {
        return;
    }
    reported.insert(key);
    qWarning().noquote() << "Camera list: cannot open" << node << ":" << std::strerror(error);
}

// Skips the five letters of "video", so it is meant for names that already matched videoNode. As
// numbers video2 sorts before video10; as text it would come after it.
int nodeNumber(const QString& name)
{
    return name.mid(5).toInt();
}

} // namespace

QString usbIdsAbove(const QString& sysfsDevice)
{
    // The links are resolved first because the climb below only cuts text off the path, and only
    // the real path has the parent devices as its parent folders. A missing folder gives an empty
    // path and skips the loop.
    QString dir = QFileInfo(sysfsDevice).canonicalFilePath();
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{4}$"));
    while (!dir.isEmpty() && dir != QLatin1String("/")) {
        const QString vid = readTrimmed(dir + QStringLiteral("/idVendor"));
        const QString pid = readTrimmed(dir + QStringLiteral("/idProduct"));
        // The nearest folder holding either file decides. If one id is missing or is not four
        // hexadecimal digits, the result is empty; climbing on would report the ids of a hub above
        // the camera.
        if (!vid.isEmpty() || !pid.isEmpty()) {
            return hex.match(vid).hasMatch() && hex.match(pid).hasMatch() ? vid + pid : QString();
        }
        const int slash = dir.lastIndexOf(QLatin1Char('/'));
        // For "/sys" the last slash is at 0, so dir becomes empty and the loop ends.
        dir = slash <= 0 ? QString() : dir.left(slash);
    }
    return QString();
}

QList<RealCamera> realCameras()
{
    static const QRegularExpression videoNode(QStringLiteral("^video\\d+$"));
    // Device nodes are not regular files; QDir lists them only with the System filter.
    QStringList names = QDir(QStringLiteral("/dev")).entryList(QDir::System | QDir::Files);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) { return !videoNode.match(n).hasMatch(); }),
                names.end());
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return nodeNumber(a) < nodeNumber(b); });

    QList<RealCamera> cameras;
    for (const QString& name : qAsConst(names)) {
        const QByteArray node = QByteArrayLiteral("/dev/") + name.toLatin1();
        Fd fd(node);
        if (!fd.ok()) {
            // errno still holds the result of open() here; a system call placed between the two
            // could replace it.
            warnOnce(node, errno);
            continue;
        }
        v4l2_capability cap;
        std::memset(&cap, 0, sizeof cap);
        if (xioctl(fd.get(), VIDIOC_QUERYCAP, &cap) != 0) {
            continue;
        }
        // capabilities describes the whole physical device and device_caps just this node. Where
        // the driver fills in the latter it must be used, or a webcam's metadata node would pass
        // as a second camera.
        const quint32 caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        // Metadata, output and multi-planar nodes, and memory-to-memory codecs
        // (which some drivers flag as capture too), are no cameras.
        const quint32 notCamera = V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_VIDEO_M2M | V4L2_CAP_VIDEO_M2M_MPLANE;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || (caps & notCamera)) {
            continue;
        }
        RealCamera camera;
        camera.node = node;
        const char* card = reinterpret_cast<const char*>(cap.card);
        // card is a fixed-size array, so strnlen keeps the read inside it even without a
        // terminating zero.
        camera.info.description = QString::fromUtf8(card, int(strnlen(card, sizeof cap.card))).trimmed();
        const QString ids =
            usbIdsAbove(QStringLiteral("/sys/class/video4linux/") + name + QStringLiteral("/device"));
        camera.info.deviceName =
            QString::fromLatin1(node) + (ids.isEmpty() ? QString() : QStringLiteral(":") + ids);
        camera.info.isVirtual = false;
        cameras.append(camera);
    }
    return cameras;
}

QList<CameraMode> realCameraModes(const RealCamera& camera)
{
    // One list over all pixel formats: each size in the order first seen,
    // each rate of it once, highest first.
    QList<CameraMode> modes;
    for (const FormatModes& format : enumerateFormats(camera.node)) {
        for (const CameraMode& mode : format.modes) {
            // Several pixel formats often offer the same mode: 640x480 at 30 in both YUYV and
            // MJPEG becomes one entry.
            const bool known = std::any_of(modes.begin(), modes.end(), [&](const CameraMode& m) {
                return m.width == mode.width && m.height == mode.height && m.minFps == mode.minFps &&
                       m.maxFps == mode.maxFps;
            });
            if (!known) {
                modes.append(mode);
            }
        }
    }
    QList<CameraMode> grouped;
    for (const CameraMode& mode : qAsConst(modes)) {
        // All rates of a size are collected when it is first met, so later entries of that size
        // are skipped. 640x480 at 15, 1280x720 at 30, 640x480 at 30 becomes 640x480 at 30, 640x480
        // at 15, 1280x720 at 30.
        if (std::any_of(grouped.begin(), grouped.end(), [&](const CameraMode& m) {
                return m.width == mode.width && m.height == mode.height;
            })) {
            continue;
        }
        QList<CameraMode> sameSize;
        for (const CameraMode& same : qAsConst(modes)) {
            if (same.width == mode.width && same.height == mode.height) {
                sameSize.append(same);
            }
        }
        std::stable_sort(sameSize.begin(), sameSize.end(),
                         [](const CameraMode& a, const CameraMode& b) { return a.maxFps > b.maxFps; });
        grouped += sameSize;
    }
    return grouped;
}

// Size and rate go to FFmpeg unchecked. A size that is not two parts around an "x" only skips the
// choice of format below.
CameraInput realCameraInput(const RealCamera& camera, const QByteArray& videoSize,
                            const QByteArray& frameRate)
{
    CameraInput input;
    input.format = "video4linux2";
    input.url = camera.node;
    input.options.append(qMakePair(QByteArray("video_size"), QByteArray(videoSize)));
    input.options.append(qMakePair(QByteArray("framerate"), QByteArray(frameRate)));

    // UVC cameras deliver their large sizes at full rate only as MJPEG; the
    // raw format, which FFmpeg would pick otherwise, is often far slower.
    const QList<QByteArray> wh = videoSize.split('x');
    // Text that is no number gives 0, which no raw rate is below, so MJPEG is not requested then.
    const double wanted = frameRate.toDouble();
    if (wh.size() == 2) {
        const int width = wh[0].toInt();
        const int height = wh[1].toInt();
        double rawBest = 0;
        double mjpegBest = 0;
        // Works on the separate formats, since realCameraModes has merged them. For a stepwise
        // size range only its two ends are listed, so a size in between matches nothing, both
        // bests stay 0 and FFmpeg picks the format.
        for (const FormatModes& format : enumerateFormats(camera.node)) {
            for (const CameraMode& mode : format.modes) {
                if (mode.width != width || mode.height != height) {
                    continue;
                }
                if (format.mjpeg) {
                    mjpegBest = std::max(mjpegBest, mode.maxFps);
                } else if (!format.compressed) {
                    rawBest = std::max(rawBest, mode.maxFps);
                }
            }
        }
        // MJPEG is requested only if raw misses the wanted rate and MJPEG is faster. Wanted 30
        // with raw at 10 and MJPEG at 30 sets the option; raw at 30 does not, nor do both at 15.
        // The 1e-6 keeps rounding in the divided rates from making an equal raw rate look too
        // slow.
        if (mjpegBest > 0 && rawBest + 1e-6 < wanted && mjpegBest > rawBest) {
            input.options.append(qMakePair(QByteArray("input_format"), QByteArray("mjpeg")));
        }
    }
    return input;
}
