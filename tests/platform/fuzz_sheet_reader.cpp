// libFuzzer entry point for one sheet reader over untrusted bytes; built
// once per reader, QX_FUZZ_FORMAT naming which.
#include "SheetCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString fault = CheckSheetOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), SheetFormat::QX_FUZZ_FORMAT);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "sheet reader broke a promise: %s\n", fault.toUtf8().constData());
        std::abort();
    }
    return 0;
}
