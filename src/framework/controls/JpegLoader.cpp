/*
 * Turns JPEG bytes into an RGB888 image through libjpeg, whose C error handling is converted to
 * C++ exceptions at one point. DecodeJpeg owns a DecoderGuard and runs two phases over its
 * Decoder: ReadHeader settles colour space, scale and output size, then ReadScanlines fills an
 * image allocated from those sizes. Each phase arms its own jump target and answers false on
 * failure with the text left in the error manager, which Raise then throws. LoadJpegFile only adds
 * the file checks in front.
 */
#include "JpegLoader.h"

#include <QFile>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace JpegLoader {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return.
// It jumps back to the phase that armed `jump`. Each phase below is a
// function of its own holding no object with a destructor, so the jump never
// skips one; the decoder state lives in the caller's frame.
struct ErrorManager {
    // Must stay the first member: ErrorExit receives a pointer to `pub` and casts it back to the
    // whole ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct Decoder {
    jpeg_decompress_struct info;
    ErrorManager err;
    bool created;
    bool cmyk;
};

void ErrorExit(j_common_ptr common) {
    auto* err = reinterpret_cast<ErrorManager*>(common->err);
    (*common->err->format_message)(common, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt or missing scan data) are still counted by libjpeg but
// not printed.
void OutputMessage(j_common_ptr) {}

void Fail(Decoder& d, const char* text) {
    std::snprintf(d.err.message, sizeof d.err.message, "%s", text);
}

bool ReadHeader(Decoder& d, const unsigned char* data, unsigned long size, int fitWidth, int fitHeight) {
    if (setjmp(d.err.jump)) return false;
    // Set before the create call, so that an error raised inside it still leads the guard to
    // destroy what was set up.
    d.created = true;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, data, size);
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) {
        Fail(d, "No picture in the JPEG data");
        return false;
    }
    d.cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    // libjpeg converts YCCK to CMYK but not CMYK to RGB, so four-ink pictures come out as CMYK and
    // ReadScanlines does the last step.
    d.info.out_color_space = d.cmyk ? JCS_CMYK : JCS_RGB;
    d.info.scale_num = 1;
    d.info.scale_denom = ScaleDenominator(QSize(int(d.info.image_width), int(d.info.image_height)),
                                          QSize(fitWidth, fitHeight));
    jpeg_calc_output_dimensions(&d.info);
    // Counted after scaling and in 64 bits, so a large picture passes if its reduced output fits,
    // and the product cannot overflow an int.
    const qint64 pixels = qint64(d.info.output_width) * qint64(d.info.output_height);
    if (pixels <= 0 || pixels > kMaxPixels) {
        Fail(d, "JPEG picture too large");
        return false;
    }
    return true;
}

// Scales one channel by another, both 0 to 255: Ink(200, 128) is 25600 / 255, cut to 100.
unsigned char Ink(unsigned a, unsigned b) { return static_cast<unsigned char>(a * b / 255); }

// Fills `bits` row by row. Adobe writes CMYK inverted (0 = full ink), which
// is what libjpeg hands back for such files.
bool ReadScanlines(Decoder& d, unsigned char* bits, qsizetype bytesPerLine) {
    if (setjmp(d.err.jump)) return false;
    jpeg_start_decompress(&d.info);
    const int components = d.cmyk ? 4 : 3;
    if (d.info.output_components != components) {
        Fail(d, "Unexpected JPEG colour layout");
        return false;
    }
    const JDIMENSION width = d.info.output_width;
    // The row comes from libjpeg's image pool, so the decoder frees it even when an error jumps
    // out of the loop.
    JSAMPARRAY cmykRow = d.cmyk
        ? (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE, width * 4, 1)
        : nullptr;
    const bool inverted = d.info.saw_Adobe_marker;
    while (d.info.output_scanline < d.info.output_height) {
        // output_scanline is the next row to deliver; the read below advances it, so the address
        // has to be taken first.
        unsigned char* out = bits + qsizetype(d.info.output_scanline) * bytesPerLine;
        JSAMPROW row = cmykRow ? cmykRow[0] : out;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1) {
            Fail(d, "JPEG data ended early");
            return false;
        }
        if (!cmykRow) continue;
        for (JDIMENSION x = 0; x < width; ++x) {
            const unsigned char* p = row + x * 4;
            unsigned c = p[0], m = p[1], y = p[2], k = p[3];
            // Brings plain CMYK to the inverted form, where 255 is no ink, so that one
            // multiplication by k serves both kinds.
            if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            out[x * 3] = Ink(c, k);
            out[x * 3 + 1] = Ink(m, k);
            out[x * 3 + 2] = Ink(y, k);
        }
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

class DecoderGuard {
public:
    // Zeroing `d` makes `created` false. jpeg_std_error fills in every handler, so the two
    // replacements must follow it.
    DecoderGuard() : d{} {
        d.info.err = jpeg_std_error(&d.err.pub);
        d.err.pub.error_exit = ErrorExit;
        d.err.pub.output_message = OutputMessage;
    }
    ~DecoderGuard() {
        if (d.created) jpeg_destroy_decompress(&d.info);
    }
    // `info.err` points into this same object, so a copy would refer to the error manager of the
    // original.
    DecoderGuard(const DecoderGuard&) = delete;
    DecoderGuard& operator=(const DecoderGuard&) = delete;
    [[noreturn]] void Raise() const { throw EJpegError(QString::fromLocal8Bit(d.err.message)); }

    Decoder d;
};

}  // namespace

int ScaleDenominator(const QSize& size, const QSize& fitInto) {
    if (fitInto.isEmpty() || size.isEmpty()) return 1;
    // The tighter side decides. For 4000x3000 into 500x500 the ratios are 0.125 and 0.167, so
    // shown is 0.125 and the loop goes 2, 4, 8, giving 500x375.
    const double shown = std::min(double(fitInto.width()) / size.width(), double(fitInto.height()) / size.height());
    int denom = 1;
    while (denom < 8 && 1.0 / (denom * 2) >= shown) denom *= 2;
    return denom;
}

QImage DecodeJpeg(const QByteArray& bytes, const QSize& fitInto) {
    if (bytes.isEmpty()) throw EJpegError(QStringLiteral("Empty JPEG data"));
    DecoderGuard guard;
    Decoder& d = guard.d;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (!ReadHeader(d, data, static_cast<unsigned long>(bytes.size()), fitInto.width(), fitInto.height()))
        guard.Raise();

    QImage image(int(d.info.output_width), int(d.info.output_height), QImage::Format_RGB888);
    if (image.isNull()) throw EJpegError(QStringLiteral("Not enough memory for the JPEG picture"));
    // Filled before decoding, so rows that are not delivered have a defined colour.
    image.fill(Qt::gray);
    // An error after every row arrived (in the trailer) still leaves a whole
    // picture.
    if (!ReadScanlines(d, image.bits(), image.bytesPerLine()) && d.info.output_scanline < d.info.output_height)
        guard.Raise();
    return image;
}

QImage LoadJpegFile(const QString& path, const QSize& fitInto) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw EJpegError(QStringLiteral("Cannot open ") + path);
    // Checked before readAll, so an oversized file is never brought into memory.
    if (file.size() > kMaxFileBytes) throw EJpegError(QStringLiteral("JPEG file too large: ") + path);
    const QByteArray bytes = file.readAll();
    return DecodeJpeg(bytes, fitInto);
}

}  // namespace JpegLoader
