// libFuzzer entry point for restoring an archive from untrusted bytes.
#include "RestoreCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString fault = CheckRestoreOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "restore broke a promise: %s\n", fault.toUtf8().constData());
        std::abort();
    }
    return 0;
}
