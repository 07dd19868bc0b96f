// libFuzzer entry point for reading a report template from untrusted bytes.
#include "ReportStreamCheck.h"

#include "reports/template/ReportPrinter.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// No printer: the model's page comes from the stream, and the fuzzer never
// asks the print system.
class NoPrinter : public TCurrentPrinter {
public:
    bool Installed() const override { return false; }
    QSize PagePixels() const override { return {}; }
    QSize Resolution() const override { return {}; }
    TDevMode* DeviceMode() override { return nullptr; }
    void Reselect() override {}
    void Apply(const TDevMode&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text is measured with the real fonts, which need the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    SetCurrentPrinter(std::make_unique<NoPrinter>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString fault = CheckReportStreamOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "template reader broke a promise: %s\n", fault.toUtf8().constData());
        std::abort();
    }
    return 0;
}
