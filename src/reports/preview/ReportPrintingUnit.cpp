/*
 * Supplies the dialogs through which reports reach a printer or a PDF file, and lets another set
 * take their place. ReportPrintDialogs answers with the installed set if there is one, otherwise
 * with the Qt dialogs, which live until the program ends. A reference taken from it must not be
 * kept across SetReportPrintDialogs, since the replaced set then belongs to that call's caller.
 */
#include "ReportPrintingUnit.h"

#include "framework/folders/DesktopServicesUnit.h"

#include <QAbstractPrintDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

class TQtPrintDialogs : public TReportPrintDialogs {
public:
    bool Print(QWidget* owner, QPrinter& printer, int pageCount) override {
        QPrintDialog dialog(&printer, owner);
        dialog.setWindowTitle(QStringLiteral("打印"));
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintShowPageSize);
        dialog.setMinMax(1, pageCount);
        // The whole report is proposed at first: 7 pages offer 1 to 7.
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
    bool Direct(QWidget* owner, QPrinter& printer) override {
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
            // Direct may have left the caller's printer on PDF output earlier, so the native
            // format is set again. A printer already chosen is kept; the default fills only an
            // empty name.
            printer.setOutputFormat(QPrinter::NativeFormat);
            if (printer.printerName().isEmpty()) printer.setPrinterName(QPrinterInfo::defaultPrinterName());
            return true;
        }
        TFileChoice choice;
        choice.Kind = TFileChoiceKind::Save;
        choice.Owner = owner;
        choice.Caption = QStringLiteral("打印到文件");
        choice.Filter = QStringLiteral("PDF 文件 (*.pdf)");
        choice.Proposed = printer.docName() + QStringLiteral(".pdf");
        QString file = ChooseFile(choice);
        // The printer's settings are untouched up to here, so giving no name leaves them as they
        // were.
        if (file.isEmpty()) return false;
        // A name such as list becomes list.pdf; list.txt keeps its ending but still receives PDF
        // output.
        if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    bool HasOutput() const override { return true; }
};

std::unique_ptr<TReportPrintDialogs>& Installed() {
    static std::unique_ptr<TReportPrintDialogs> dialogs;
    return dialogs;
}

}  // namespace

std::unique_ptr<TReportPrintDialogs> SetReportPrintDialogs(std::unique_ptr<TReportPrintDialogs> dialogs) {
    // Moving the old set out hands it to the caller, who can install it again later.
    std::unique_ptr<TReportPrintDialogs> previous = std::move(Installed());
    Installed() = std::move(dialogs);
    return previous;
}

TReportPrintDialogs& ReportPrintDialogs() {
    static TQtPrintDialogs real;
    return Installed() ? *Installed() : real;
}
