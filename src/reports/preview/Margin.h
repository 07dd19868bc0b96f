#pragma once

#include "reports/dialogs/OstrelForm.h"

#include <QString>

#include <memory>

class TReportControl;

// "报表属性设置" of the page preview's print settings: the margins of the
// template the run-time prints, written back on OK into the report file it
// came from, or, for a template read from a stream, into the copy of that
// stream only.
class TMarginForm : public TOstrelForm {
    Q_OBJECT
public:
    void SetupClick();
    void OKBtnClick();
    // Cancel, Esc and the window's close button alike.
    void reject() override;

    // The report file, and whether the margins were applied (or the printer
    // set-up confirmed last).
    QString FileName;
    bool Changed = false;
    // A template from a stream: OK writes it here, with the new margins.
    bool FromStream = false;
    QByteArray Stream;
    // Holds the file's template while the dialog is open; never shown.
    TReportControl* ReportControl1;

private:
    friend class TOstrelForm;
    explicit TMarginForm(QWidget* owner);
};

// A margin dialog prepared for a report file: its margins in the spin
// edits, its paper in the current printer's device mode. A file that cannot
// be opened raises EFOpenError; one that is no template raises the silent
// abort after the format prompt, so nothing unread is ever written back.
std::unique_ptr<TMarginForm> CreateMarginForm(QWidget* owner, const QString& fileName);
// The same for a template stream; one that is no template raises the silent
// abort after the format prompt.
std::unique_ptr<TMarginForm> CreateMarginForm(QWidget* owner, const QByteArray& stream);
