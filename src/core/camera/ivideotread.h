// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "camera/camera_thread.h"
#include "camera/held_frame.h"
#include "camera/rgb_converter.h"
#include "imaging/document_edges.h"
#include "imaging/pixel_view.h"

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CombinedStill;

// The main camera's capture thread: decodes the camera, converts every
// picture to RGB24 straight into the image handed to the window (sgImage),
// turned by the preview's angle. Stills read that image itself, with the live
// edge overlay's outline undone (outlineUndo).
struct StillOptions;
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

    // The latest frame with its detected areas, shared under frameLock
    // without copying its pixels; empty while no frame is held.
    HeldFrame holdLatestFrame();
    // Calls reader on the latest frame (packed RGB, as shown, without the
    // outline) and its number while holding frameLock, for readers that need
    // less than a copy of it; not when that number is `known`, a frame the
    // reader has read already. Numbers start at 1 and grow with every frame,
    // across reopenings too. false, without calling it, while no frame is
    // held. The decode loop waits meanwhile: reader must be quick.
    using FrameReader = std::function<void(const PixelView& pixels, std::uint64_t number)>;
    bool readLatestFrame(const FrameReader& reader, std::uint64_t known = 0);
    // The same with the decoded picture's luma samples where the camera's
    // format has them at the frame's size (unturned, a third of RGB's bytes
    // or less, nothing to undo); packed RGB otherwise.
    bool readLatestLuma(const FrameReader& reader, std::uint64_t known = 0);

    // Draws the live document outline into buf (mode: a CropMode that cuts
    // documents) and stores the areas found; 0 when areas were stored, -1
    // otherwise. Called by the decode loop with frameLock held. undo, when
    // given, records what the outline covers. stride: bytes from one row of
    // buf to the next, 0 for packed rows.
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

    // Still pipeline: defined in src/core/capture.
    std::string CaptureImage(char* path, bool recognise);
    // The whole frame with videoTwoThread's latest picture inset, taken and
    // written at once with the current options: defined in src/core/capture
    // (insetStill, assist_capture.h).
    CombinedStill CombineMainAssistImage(const std::string& path, bool recognise, const cv::Rect& placement);

    // Page merge, defined in src/core/modes; uses nothing of the thread. Lays the
    // first four page files on one white sheet (see composePageFiles) and
    // writes it at output through SaveImage as a merged picture with
    // options, never over an existing file. Once the sheet is
    // written the composed page files are removed; otherwise every page stays. Returns composePageFiles'
    // result; the file written (empty when none) goes to *written.
    static int combineImageFiles(QString output, std::vector<QString> pages, int direction, int margin,
                                 const StillOptions& options, QString* written = nullptr);

    // Per-capture state of the still pipeline (interface thread only).
    int recogCodeType = 0;
    std::string codeResult;
    std::string savePath;
    int manualCutRect[4] = {0, 0, 0, 0};

signals:
    void sgImage(QImage image);

protected:
    // The decoded picture converted and turned into a new image.
    QImage convertPicture(const AVFrame* picture) override;
    // The live document outline, in automatic and multi-graph crop.
    void markFrame(QImage& image, OutlineUndo& undo) override;
    void addToSnapshot(FrameSnapshot& snapshot) const override;
    void keepDecoded(const AVFrame* picture) override;
    void releaseBuffers() override;
    void emitFrame(const QImage& image) override { emit sgImage(image); }

private:
    // readLatestFrame's work, frameLock held and a frame kept.
    void readKeptRgb(const FrameReader& reader);

    // Worker-only. turnedImages: the turned pictures; converter's own frame
    // holds the unturned one on the way.
    FramePool turnedImages;
    DocumentEdgeDetector edgeDetector;

    // Under frameLock: packed rows for readLatestFrame when the image's cannot
    // serve, and the areas found on the kept frame.
    std::vector<unsigned char> readerRows;
    // A reference to the kept frame's decoded picture while it has luma.
    AVFrame* decodedPicture = nullptr;
    int areaCount = 0;
    int areaPoints[8][4][2] = {};

    std::atomic<int> rotateAngle{0};
};
