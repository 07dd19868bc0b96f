/*
 * Keeps one current printer for the program, which is the system's default until SetCurrentPrinter
 * replaces it. SystemPrinter copies its page layout into a TDevMode on request, and Apply puts the
 * flagged members back. TDevModeLock joins the two steps, fetching the mode when made and applying
 * it when destroyed, so the current printer must stay the same while a lock is held.
 */
#include "ReportPrinter.h"

#include "platform/Exceptions.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace {

struct PaperId {
    int id;
    QPageSize::PageSizeId size;
};
const PaperId kPaperIds[] = {
    {DMPAPER_LETTER, QPageSize::Letter}, {DMPAPER_LEGAL, QPageSize::Legal}, {DMPAPER_A3, QPageSize::A3},
    {DMPAPER_A4, QPageSize::A4},         {DMPAPER_A5, QPageSize::A5},
};

// Searches the same table as PaperSizeOf, in the other direction. A size outside it is reported as
// DMPAPER_USER, and its measurements then describe the paper.
int PaperIdOf(const QPageSize& size) {
    for (const PaperId& p : kPaperIds)
        if (p.size == size.id()) return p.id;
    return DMPAPER_USER;
}

// The system's default printer, reached through one QPrinter made when it
// is first needed.
class SystemPrinter : public TCurrentPrinter {
public:
    bool Installed() const override { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

    QSize PagePixels() const override {
        QPrinter& p = Printer();
        return p.pageLayout().paintRectPixels(p.resolution()).size();
    }

    QSize Resolution() const override {
        const int dpi = Printer().resolution();
        return {dpi, dpi};
    }

    // Where no printer is installed the PDF output stands in, with a paper of
    // its own that the paper dialogs set up as well.
    TDevMode* DeviceMode() override {
        const QPageLayout layout = Printer().pageLayout();
        const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
        m_mode.dmPaperSize = PaperIdOf(layout.pageSize());
        m_mode.dmOrientation = layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        // Tenths of a millimetre: the 297 mm of A4 become 2970.
        m_mode.dmPaperLength = int(std::lround(mm.height() * 10));
        m_mode.dmPaperWidth = int(std::lround(mm.width() * 10));
        // Starts with no flags, so Apply takes over only what the holder marks as changed. The one
        // m_mode is refilled on every call, so earlier pointers see the new values.
        m_mode.dmFields = 0;
        return &m_mode;
    }

    // The next call that needs the printer makes a new one from the default of that moment.
    void Reselect() override { m_printer.reset(); }

    bool PageSetup(QWidget* owner) override {
        QPageSetupDialog dialog(&Printer(), owner);
        return dialog.exec() == QDialog::Accepted;
    }

    void Apply(const TDevMode& mode) override {
        if (!m_printer) return;
        if (mode.dmFields & DM_PAPERSIZE) {
            QPageSize size = PaperSizeOf(mode.dmPaperSize);
            // A known paper id wins. For another id the measurements count, so 2100 by 2970 gives
            // 210 by 297 mm, and without usable ones the paper stays as it is.
            if (!size.isValid() && mode.dmPaperLength > 0 && mode.dmPaperWidth > 0)
                size = QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0), QPageSize::Millimeter);
            if (size.isValid()) m_printer->setPageSize(size);
        }
        if (mode.dmFields & DM_ORIENTATION)
            m_printer->setPageOrientation(mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
    }

private:
    QPrinter& Printer() const {
        // Made here on first use, also from const methods, which is why the pointer is mutable.
        if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        return *m_printer;
    }

    mutable std::unique_ptr<QPrinter> m_printer;
    TDevMode m_mode;
};

std::unique_ptr<TCurrentPrinter>& Current() {
    static std::unique_ptr<TCurrentPrinter> printer = std::make_unique<SystemPrinter>();
    return printer;
}

}  // namespace

QPageSize PaperSizeOf(int paperId) {
    for (const PaperId& p : kPaperIds)
        if (p.id == paperId) return QPageSize(p.size);
    return QPageSize();
}

TCurrentPrinter& CurrentPrinter() { return *Current(); }

std::unique_ptr<TCurrentPrinter> SetCurrentPrinter(std::unique_ptr<TCurrentPrinter> printer) {
    auto old = std::move(Current());
    Current() = printer ? std::move(printer) : std::make_unique<SystemPrinter>();
    // A system printer is not handed out: it is destroyed here with old, and nullptr tells the
    // caller that passing nullptr back restores it.
    if (dynamic_cast<SystemPrinter*>(old.get())) return nullptr;
    return old;
}

bool PrinterAvailable() { return CurrentPrinter().Installed(); }

TDevModeLock::TDevModeLock() {
    TCurrentPrinter& printer = CurrentPrinter();
    m_mode = printer.DeviceMode();
    // One more try after selecting the printer again. If that fails too, the throw leaves the
    // constructor, so the destructor does not run and Apply is not reached with a null mode.
    if (!m_mode) {
        printer.Reselect();
        m_mode = printer.DeviceMode();
    }
    if (!m_mode) throw Exception(QStringLiteral("Could Not Initialize TdeviceMode Structure"));
}

TDevModeLock::~TDevModeLock() { CurrentPrinter().Apply(*m_mode); }

std::unique_ptr<TDevModeLock> LockPrinterDevMode() { return std::make_unique<TDevModeLock>(); }
