#pragma once

#include <QByteArray>
#include <QString>

// Restores an archive held in memory into a fresh folder, once replacing and
// once keeping existing files, and answers the first broken promise: a
// result that disagrees with the error code, an error not reported, a file
// outside the target folder, or a file left half-written. Empty when the
// component behaved. Shared by the fuzz target and the corpus replay test.
QString CheckRestoreOf(const QByteArray& archive);
