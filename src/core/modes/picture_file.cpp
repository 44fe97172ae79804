// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/picture_file.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace {

bool overCap(QSize size)
{
    return qint64(size.width()) * size.height() > kMaxPicturePixels;
}

// Too large to decode through reader: over the pixel cap, or beyond the
// byte budget in a format that decodes only whole. (Qt's PNG reader takes a
// scaled size too, but scales after decoding the whole picture; only JPEG
// decodes at a reduced scale.)
bool tooLargeFor(QImageReader& reader, QSize declared)
{
    if (overCap(declared))
        return true;
    const qint64 wholeBytes = qint64(declared.width()) * declared.height() * 4;
    return wholeBytes > kMaxDecodeBytes && reader.format() != "jpeg";
}

// The decoders keep asking for data past the end of a damaged file, once per
// row of blocks and scan (190 000 times for one 364-byte progressive JPEG).
// Past the end this file answers without a system call.
class PictureFile : public QFile
{
public:
    using QFile::QFile;

    bool open(OpenMode mode) override
    {
        const bool opened = QFile::open(mode);
        end = opened ? QFile::size() : 0;
        return opened;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // pos() trails the system's position by what is buffered, so this
        // never cuts a read short.
        return pos() >= end ? 0 : QFile::readData(data, maxSize);
    }

private:
    qint64 end = 0;
};

// A reader of the picture at path; QImageReader still sees the file's name,
// so the format is chosen as it would be for the path.
struct PictureReader
{
    explicit PictureReader(const QString& path) : file(path) { reader.setDevice(&file); }

    PictureFile file;
    QImageReader reader; // after the file it reads, so it goes first
};

struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf exit;
    bool damaged = false;
};

void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->exit, 1);
}

// libjpeg only warns when the data ends early (it pads the rest with grey)
// or breaks off inside a segment; for a page these mean a damaged picture.
void jpegMessage(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    const int code = errors->manager.msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC))
        errors->damaged = true;
}

// Decodes every scan of the file at an eighth of its size: the whole
// compressed stream is read, the inverse transforms stay cheap.
bool jpegDecodesCompletely(std::FILE* file)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (overCap(QSize(int(qMin<JDIMENSION>(info.image_width, INT_MAX)),
                      int(qMin<JDIMENSION>(info.image_height, INT_MAX))))) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&info);
    const int rowBytes = int(info.output_width) * info.output_components;
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               JDIMENSION(rowBytes), 1);
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, row, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !errors.damaged;
}

} // namespace

QSize declaredPictureSize(const QString& path)
{
    PictureReader picture(path);
    const QSize size = picture.reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

bool pictureTooLarge(const QString& path)
{
    PictureReader picture(path);
    const QSize declared = picture.reader.size();
    return declared.isValid() && !declared.isEmpty() && tooLargeFor(picture.reader, declared);
}

QImage decodePictureToFit(const QString& path, QSize box)
{
    PictureReader picture(path);
    QImageReader& reader = picture.reader;
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty() || tooLargeFor(reader, declared) || box.isEmpty())
        return QImage();
    QSize target = declared.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (target.width() > declared.width())
        target = declared; // never enlarged: the tile scales it up itself
    reader.setScaledSize(target);
    return reader.read();
}

bool pictureDecodesCompletely(const QString& path)
{
    PictureReader picture(path);
    QImageReader& reader = picture.reader;
    reader.setDecideFormatFromContent(true);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty() || tooLargeFor(reader, declared))
        return false;
    if (reader.format() != "jpeg")
        return !reader.read().isNull();
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    const bool complete = jpegDecodesCompletely(file);
    std::fclose(file);
    return complete;
}
