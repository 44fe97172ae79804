#pragma once

#include "camera/camera_thread.h"
#include "camera/frame_snapshot.h"
#include "camera/rgb_converter.h"
#include "imaging/document_edges.h"

#include <QImage>
#include <QString>

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct CombinedStill;

// The main camera's capture thread: decodes the camera, converts every
// picture to RGB24 straight into the image handed to the window (sgImage),
// turned by the preview's angle. Stills read that image itself, with the live
// edge overlay's outline undone (outlineUndo).
class IVideoTread : public CameraThread
{
    Q_OBJECT

public:
    explicit IVideoTread(QObject* parent = nullptr);
    ~IVideoTread() override;

    void setRotateAngle(int angle) { rotateAngle = angle; }
    int getRotateAngle() const { return rotateAngle; }
    void setRecogCodeType(int type) { recogCodeType = type; }
    void setManualCutRect(int x, int y, int width, int height);

    // The latest frame with its size and detected areas, copied under
    // frameLock; empty while no frame is held.
    FrameSnapshot takeSnapshot();
    // Calls reader on the latest frame (R, G, B per pixel, rows without gaps)
    // while holding frameLock, for readers that need less than a copy of it;
    // false, without calling it, while no frame is held. The decode loop
    // waits meanwhile: reader must be quick.
    bool readLatestFrame(const std::function<void(const unsigned char* rgb, int width, int height)>& reader);

    // Draws the live document outline into buf (mode = cutMode 1 or 3) and
    // stores the areas found; 0 when areas were stored, -1 otherwise. Called
    // by the decode loop with frameLock held. undo, when given, records what
    // the outline covers. stride: bytes from one row of buf to the next, 0
    // for packed rows.
    int DrawingEdge(unsigned char* buf, int width, int height, int mode, OutlineUndo* undo = nullptr,
                    ptrdiff_t stride = 0);

    // Rotations of a packed 3-byte-per-pixel picture of width x height (the
    // source's size). 90: source (x, y) -> (h-1-y, x); 180: -> (w-1-x, h-1-y);
    // 270: -> (y, w-1-x). No mirroring. srcStride, dstStride: bytes from one
    // row to the next, 0 for packed rows; bytes between rows are not written.
    static void NoMirrorRotate90(unsigned char* dst, unsigned char* src, int width, int height,
                                 ptrdiff_t srcStride = 0, ptrdiff_t dstStride = 0);
    static void NoMirrorRotate180(unsigned char* dst, unsigned char* src, int width, int height,
                                  ptrdiff_t srcStride = 0, ptrdiff_t dstStride = 0);
    static void NoMirrorRotate270(unsigned char* dst, unsigned char* src, int width, int height,
                                  ptrdiff_t srcStride = 0, ptrdiff_t dstStride = 0);

    // Still pipeline: defined in src/capture.
    std::string CaptureImage(char* path, bool recognise);
    // The whole frame with the assist camera's picture inset: defined in
    // src/capture (assist_capture.h).
    CombinedStill CombineMainAssistImage(const std::string& path, bool recognise, const cv::Rect& placement);

    // Page merge, defined in src/modes; uses nothing of the thread. Lays the
    // first four page files on one white sheet (see composePageFiles) and
    // writes it at output through SaveImage as a merged picture, never over an
    // existing file. Once the sheet is written the composed page files are
    // removed; otherwise every page stays. Returns composePageFiles' result;
    // the file written (empty when none) goes to *written.
    static int combineImageFiles(QString output, std::vector<QString> pages, int direction, int margin,
                                 QString* written = nullptr);

    // Per-capture state of the still pipeline (interface thread only).
    int recogCodeType = 0;
    std::string codeResult;
    std::string savePath;
    int manualCutRect[4] = {0, 0, 0, 0};

    // Guards stillImage, outlineUndo, frameWidth, frameHeight, areaCount and
    // areaPoints.
    std::mutex frameLock;

signals:
    void sgImage(QImage image);

protected:
    void allocateBuffers(int width, int height) override;
    void processPicture(const AVFrame* picture) override;
    void releaseBuffers() override;
    void emitFrame(const QImage& image) override { emit sgImage(image); }

private:
    // The decoded picture converted and turned into a new image; null when
    // it could not be.
    QImage turnedFrame(const AVFrame* picture);
    // The still frame, packed and without outline, into width * height * 3
    // bytes; frameLock held.
    void copyStill(unsigned char* packed) const;

    // Worker-only. turnedImages: the turned pictures; converter's own frame
    // holds the unturned one on the way.
    RgbConverter converter;
    FramePool turnedImages;
    DocumentEdgeDetector edgeDetector;
    int streamWidth = 0;
    int streamHeight = 0;

    // Under frameLock. The still frame: the shown picture, never written
    // after it was handed over, and what its outline covers.
    QImage stillImage;
    OutlineUndo outlineUndo;
    // Packed rows for readLatestFrame when the image's cannot serve.
    std::vector<unsigned char> readerRows;
    int frameWidth = 0;
    int frameHeight = 0;
    int areaCount = 0;
    int areaPoints[8][4][2] = {};

    std::atomic<int> rotateAngle{0};
};
