/*
 * Stands between the reports and Qt's print dialogs. ReportPrintDialogs answers the installed
 * dialogs or, without any, a built-in pair over QPrintDialog; both work on the caller's printer,
 * so what the user picks stays in it.
 */
#include "ReportPrintingUnit.h"

#include <QAbstractPrintDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

class TQtPrintDialogs : public TReportPrintDialogs {
public:
    bool Print(QWidget* owner, QPrinter& printer, int pageCount) override {
        QPrintDialog dialog(&printer, owner);
        dialog.setWindowTitle(QStringLiteral("打印"));
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintShowPageSize);
        // The range starts as the whole report, 1 to pageCount.
        dialog.setMinMax(1, pageCount);
        dialog.setFromTo(1, pageCount);
        return dialog.exec() == QDialog::Accepted;
    }
    // The choice of printer and its properties, kept for the next print.
    bool Setup(QWidget* owner, QPrinter& printer) override {
        QPrintDialog dialog(&printer, owner);
        dialog.setWindowTitle(QStringLiteral("打印机设定"));
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
        return dialog.exec() == QDialog::Accepted;
    }
};

// Owns the installed dialogs; null means the built-in ones are used.
std::unique_ptr<TReportPrintDialogs>& Installed() {
    static std::unique_ptr<TReportPrintDialogs> dialogs;
    return dialogs;
}

}  // namespace

std::unique_ptr<TReportPrintDialogs> SetReportPrintDialogs(std::unique_ptr<TReportPrintDialogs> dialogs) {
    std::unique_ptr<TReportPrintDialogs> previous = std::move(Installed());
    Installed() = std::move(dialogs);
    return previous;
}

TReportPrintDialogs& ReportPrintDialogs() {
    static TQtPrintDialogs real;
    // The reference to installed dialogs is good only until they are replaced and their new owner
    // drops them.
    return Installed() ? *Installed() : real;
}
