#pragma once

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

QX_EXCEPTION_CLASS(EJpegError, Exception)

// Decodes JPEG pictures through libjpeg. The bytes come from outside files
// (attachments), so every failure of the decoder is caught and raised as
// EJpegError; a damaged file never ends the program.
namespace JpegLoader {

// The largest pictures decoded, in pixels of the output and bytes of input.
inline constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

// 1, 2, 4 or 8: how far the decoder may shrink a picture of `size` that will
// be shown fitted into `fitInto` without going below the shown size. An
// empty `fitInto` means no shrinking.
int ScaleDenominator(const QSize& size, const QSize& fitInto);

// RGB picture (RGB888) of the bytes. A missing end of the scan data is
// accepted as most viewers do (the rest of the picture stays grey); anything
// the decoder cannot read raises EJpegError.
QImage DecodeJpeg(const QByteArray& bytes, const QSize& fitInto = QSize());

// The same for a file; a file that cannot be read raises EJpegError too.
QImage LoadJpegFile(const QString& path, const QSize& fitInto = QSize());

}  // namespace JpegLoader
