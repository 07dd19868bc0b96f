#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// The dialogs that stand between a report and the printer, for the
// fixed-layout reports and the filled templates alike. The caller keeps its
// own printer; the dialogs set it up (printer, copies, page range, a PDF
// file) and answer whether the user went on. The PDF file counts as a
// printer, so there is always an output unless a test says otherwise.
// Tests install their own dialogs.
class TReportPrintDialogs {
public:
    virtual ~TReportPrintDialogs() = default;
    // The print dialog over pages 1 to `pageCount`: false when the user
    // cancelled.
    virtual bool Print(QWidget* owner, QPrinter& printer, int pageCount) = 0;
    // "打印机设定": false when the user cancelled.
    virtual bool Setup(QWidget* owner, QPrinter& printer) = 0;
    // Printing without the dialog: the printer is pointed at the default
    // output, the system's printer, or where there is none the PDF file,
    // which the user names; false when the user named none.
    virtual bool Direct(QWidget* owner, QPrinter& printer) = 0;
    // Whether anything can print at all.
    virtual bool HasOutput() const = 0;
};

// Installs dialogs and returns the ones they replace (nullptr: the real
// dialogs were in place); nullptr puts the real dialogs back.
std::unique_ptr<TReportPrintDialogs> SetReportPrintDialogs(std::unique_ptr<TReportPrintDialogs> dialogs);
TReportPrintDialogs& ReportPrintDialogs();
