/*
 * Edits the page margins of one template file in a dialog. CreateMarginForm loads the file into a
 * hidden report control and puts its paper into the printer's mode before the form is shown. OK
 * writes the margins back to the same file, and Changed tells the caller how the dialog ended.
 */
#include "Margin.h"

#include "ReportControl.h"
#include "ReportPrinter.h"

#include "core/QXFun.h"
#include "framework/FormUnit.h"

#include "platform/Exceptions.h"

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

void TMarginForm::SetupClick() { Changed = CurrentPrinter().PageSetup(this); }

void TMarginForm::OKBtnClick() {
    TReportControl& control = *ReportControl1;
    control.SetFixedPageSize(0, control.FixedPageHeight());
    control.CalcPageSize();
    const TMargins m = Margins();
    control.SetMargins(m.Left, m.Top, m.Right, m.Bottom);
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

// A cancel and a failed save both end here, so Changed is false even when SetupClick had set it
// before.
void TMarginForm::reject() {
    Changed = false;
    QDialog::reject();
}

std::unique_ptr<TMarginForm> CreateMarginForm(QWidget* owner, const QString& fileName) {
    auto form = TOstrelForm::CreateOwned<TMarginForm>(owner);
    form->FileName = fileName;
    form->Changed = false;
    TReportControl& control = *form->ReportControl1;
    // Loading comes before the lock, so a file that does not load leaves the printer's mode
    // untouched.
    if (!control.LoadFromFile(fileName)) Abort();
    form->ShowMargins(control.GetMargins());
    auto lock = LockPrinterDevMode();
    TDevMode& mode = **lock;
    mode.dmPaperSize = control.PaperSize();
    mode.dmOrientation = control.Orientation();
    // A DEVMODE member counts only when its bit is set in dmFields; the bits already there are
    // kept.
    mode.dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    mode.dmPaperLength = control.PaperLength();
    mode.dmPaperWidth = control.PaperWidth();
    return form;
}
