/*
 * Edits the margins and paper of a live TReportModel. Setup changes the model and the printer's
 * device mode at once, while the margins reach the model only after OK. ShowReportPropertiesDialog
 * therefore takes a copy of the paper first, writes it to the device mode, and on Cancel puts it
 * back into both. The ApplyZoom callback follows page size changes so that the designer can fit
 * its view.
 */
#include "margink.h"

#include "reports/template/ReportPrinter.h"
#include "SetPrintPaperFormUnit.h"

#include "core/QXFun.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/controls/QXEditUnit.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The template's four paper members into the device mode, marked as set.
void WritePaper(const TMarginkForm::TKeptPaper& paper) {
    // The lock is held to the end of the function, since mode refers into what it guards.
    auto lock = LockPrinterDevMode();
    TDevMode& mode = **lock;
    mode.dmPaperSize = paper.PaperSize;
    mode.dmOrientation = paper.Orientation;
    mode.dmPaperLength = paper.PaperLength;
    mode.dmPaperWidth = paper.PaperWidth;
    mode.dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH;
}

// The values must follow the member order of TKeptPaper: size, orientation, length, width, then
// the fixed page.
TMarginkForm::TKeptPaper PaperOf(const TReportModel& m) {
    return {m.PaperSize(), m.Orientation(), m.PaperLength(), m.PaperWidth(), m.FixedPageWidth(), m.FixedPageHeight()};
}

}  // namespace

TMarginkForm::TMarginkForm(QWidget* owner) : TOstrelForm(owner, QStringLiteral("报表属性设置")) {
    setObjectName(QStringLiteral("MarginkForm"));
    UnitLabel = new QLabel(QStringLiteral("单位:毫米"), GroupBox1);
    // The cast relies on the base constructor having given GroupBox1 a grid. Its rows 0 to 4 are
    // taken, so rowCount() is 5 and the label lands below Setup.
    auto* group = static_cast<QGridLayout*>(GroupBox1->layout());
    group->addWidget(UnitLabel, group->rowCount(), 1);
    // The base connects Cancel but leaves OK alone, so without this line OK would do nothing.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(SetupButton, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { SetupClick(); }); });
}

// An answer other than 1 or 2 leaves paper and page as they are.
void TMarginkForm::SetupClick() {
    switch (ChooseQueryOf2(QStringLiteral("设置自定义纸张大小"), QStringLiteral("设置标准纸张大小"),
                           QStringLiteral("设置选择窗口"))) {
    case 1: CustomPaper(); break;
    case 2: StandardPaper(); break;
    default: break;
    }
}

// The fields show the page in whole millimetres, converted from pixels. Accepting them unchanged
// can thus still move a page that was not a whole number of millimetres.
void TMarginkForm::CustomPaper() {
    TSetPrintPaperForm paper(this);
    paper.QXEdit1->setText(QString::number(RoundHalfEven(Control->FixedPageWidth() / kPxPerMmX)));
    paper.QXEdit2->setText(QString::number(RoundHalfEven(Control->FixedPageHeight() / kPxPerMmY)));
    if (paper.exec() != QDialog::Accepted) return;
    const double width = QXFun::MoneyTextToFloat(paper.QXEdit1->text());
    const double height = QXFun::MoneyTextToFloat(paper.QXEdit2->text());
    Control->SetPageSize(RoundHalfEven(width * kPxPerMmX), RoundHalfEven(height * kPxPerMmY));
    if (ApplyZoom) ApplyZoom();
    auto lock = LockPrinterDevMode();
    TDevMode& mode = **lock;
    Control->SetPaper(DMPAPER_USER, DMORIENT_PORTRAIT, mode.dmPaperLength, mode.dmPaperWidth);
    mode.dmFields |= DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH;
}

void TMarginkForm::StandardPaper() {
    // Confirmed or not, the template takes the printer's paper.
    CurrentPrinter().PageSetup(this);
    {
        // The inner block ends the lock before the page is calculated and the callback runs.
        auto lock = LockPrinterDevMode();
        TDevMode& mode = **lock;
        Control->SetPaper(mode.dmPaperSize, mode.dmOrientation, mode.dmPaperLength, mode.dmPaperWidth);
        mode.dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH;
    }
    // The page comes from the printer again, before the designer fits its
    // zoom to it.
    Control->SetFixedPageSize(0, Control->FixedPageHeight());
    Control->CalcPageSize();
    if (ApplyZoom) ApplyZoom();
}

int ShowReportPropertiesDialog(QWidget* designer, TReportModel& control, const std::function<void()>& applyZoom) {
    auto form = TOstrelForm::CreateOwned<TMarginkForm>(designer);
    form->Control = &control;
    form->ApplyZoom = applyZoom;
    form->ShowMargins(control.GetMargins());
    // The copy must be taken before exec, because Setup writes straight into the model.
    form->Kept = PaperOf(control);
    WritePaper(form->Kept);
    if (form->exec() != QDialog::Accepted) {
        const TMarginkForm::TKeptPaper& kept = form->Kept;
        if (kept.PaperLength != 0) {
            control.SetPaper(kept.PaperSize, kept.Orientation, kept.PaperLength, kept.PaperWidth);
            WritePaper(kept);
            // The page size goes back before the callback, which would otherwise fit the zoom to
            // the abandoned page.
            control.SetPageSize(kept.FixedPageWidth, kept.FixedPageHeight);
            if (applyZoom) applyZoom();
        }
        return 2;
    }
    const TMargins m = form->Margins();
    control.SetMargins(m.Left, m.Top, m.Right, m.Bottom);
    return 1;
}
