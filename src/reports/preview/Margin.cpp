/*
 * Lets the user change the margins of a report template and stores the changed template.
 * CreateMarginForm loads the template into a hidden control, then Prepare copies its margins to
 * the edits and its paper to the shared printer mode. OKBtnClick takes both back from there, puts
 * them on the control and saves to the file or to Stream. When the dialog has closed, Changed
 * tells the caller whether there is anything new to use.
 */
#include "Margin.h"

#include "reports/template/ReportControl.h"
#include "reports/template/ReportPrinter.h"

#include "core/QXFun.h"
#include "framework/forms/FormUnit.h"

#include "platform/Exceptions.h"

#include <QBuffer>
#include <QDir>
#include <QPushButton>

TMarginForm::TMarginForm(QWidget* owner) : TOstrelForm(owner, QStringLiteral("输入参数")) {
    setObjectName(QStringLiteral("MarginForm"));
    ReportControl1 = new TReportControl(this);
    ReportControl1->setObjectName(QStringLiteral("ReportControl1"));
    ReportControl1->hide();
    connect(OKBtn, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { OKBtnClick(); }); });
    connect(SetupButton, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { SetupClick(); }); });
}

// Each set-up overwrites the answer of the one before: confirming once and then cancelling a
// second set-up leaves Changed false.
void TMarginForm::SetupClick() { Changed = CurrentPrinter().PageSetup(this); }

void TMarginForm::OKBtnClick() {
    TReportControl& control = *ReportControl1;
    // The page comes from the printer's paper again; without a printer it
    // keeps its own size, which would otherwise become A4 whatever the
    // template's paper.
    if (PrinterAvailable()) {
        control.SetFixedPageSize(0, control.FixedPageHeight());
        control.CalcPageSize();
    }
    const TMargins m = Margins();
    // The margins go on before the two ways of saving part, so both store them together with the
    // page size settled above.
    control.SetMargins(m.Left, m.Top, m.Right, m.Bottom);
    if (FromStream) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        control.SaveToStream(buffer, 0);
        // The caller fetches the new template from Stream once the dialog has closed; FileName
        // plays no part on this path.
        Stream = buffer.data();
        control.ClearTable();
        Changed = true;
        accept();
        return;
    }
    // Only a failure to create the file is handled here, by a prompt and a cancelled dialog; any
    // other exception leaves this method with the dialog still open.
    try {
        control.SaveToFile(FileName);
    } catch (const EFCreateError&) {
        // The save file leaves the old file in place.
        QXFun::ShowPromptFor(this, QStringLiteral("报表文件:") + QDir::toNativeSeparators(FileName) +
                                       QStringLiteral("\r\n保存失败"));
        reject();
        return;
    }
    control.ClearTable();
    Changed = true;
    accept();
}

// Clearing the flag first means that a set-up confirmed earlier is not reported after a cancel or
// a failed save.
void TMarginForm::reject() {
    Changed = false;
    QDialog::reject();
}

namespace {

// The loaded template's margins in the spin edits, its paper in the printer.
void Prepare(TMarginForm& form) {
    const TReportControl& control = *form.ReportControl1;
    form.ShowMargins(control.GetMargins());
    // The lock must live until the end of the function, because mode refers to what it holds.
    auto lock = LockPrinterDevMode();
    TDevMode& mode = **lock;
    mode.dmPaperSize = control.PaperSize();
    mode.dmOrientation = control.Orientation();
    // The two bits are added to those already set, so the other settings marked in the mode stay
    // marked.
    mode.dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    mode.dmPaperLength = control.PaperLength();
    mode.dmPaperWidth = control.PaperWidth();
}

}  // namespace

std::unique_ptr<TMarginForm> CreateMarginForm(QWidget* owner, const QString& fileName) {
    auto form = TOstrelForm::CreateOwned<TMarginForm>(owner);
    form->FileName = fileName;
    form->Changed = false;
    // Abort leaves by exception: the form is destroyed on the way out, and Prepare never touches
    // the printer mode for an unread template.
    if (!form->ReportControl1->LoadFromFile(fileName)) Abort();
    Prepare(*form);
    return form;
}

std::unique_ptr<TMarginForm> CreateMarginForm(QWidget* owner, const QByteArray& stream) {
    auto form = TOstrelForm::CreateOwned<TMarginForm>(owner);
    form->FromStream = true;
    form->Stream = stream;
    form->Changed = false;
    // The buffer reads the form's own copy in place, so Stream must not change while the template
    // loads.
    QBuffer buffer(&form->Stream);
    buffer.open(QIODevice::ReadOnly);
    if (!form->ReportControl1->LoadFromStream(buffer, 0)) Abort();
    Prepare(*form);
    return form;
}
