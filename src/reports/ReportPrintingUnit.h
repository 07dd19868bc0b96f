#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// The dialogs that stand between a preview and the printer. The preview
// keeps its own printer; the dialogs set it up (printer, copies, page
// range, a PDF file) and answer whether the user went on. Tests install
// their own dialogs.
class TReportPrintDialogs {
public:
    virtual ~TReportPrintDialogs() = default;
    // "F11 打印": false when the user cancelled.
    virtual bool Print(QWidget* owner, QPrinter& printer, int pageCount) = 0;
    // "打印机设定": false when the user cancelled.
    virtual bool Setup(QWidget* owner, QPrinter& printer) = 0;
};

// Installs dialogs and returns the ones they replace (nullptr: the real
// dialogs were in place); nullptr puts the real dialogs back.
std::unique_ptr<TReportPrintDialogs> SetReportPrintDialogs(std::unique_ptr<TReportPrintDialogs> dialogs);
TReportPrintDialogs& ReportPrintDialogs();
