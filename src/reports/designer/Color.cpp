/*
 * Converts colours between Qt and TColor and lets the text and background colour be picked against
 * a sample panel. Each button offers its present colour to ChooseColor, stores a valid answer
 * through ColorRefOf and redraws the panel with ShowColors.
 */
#include "Color.h"

#include "reports/dialogs/DesignerDialogParts.h"
#include "reports/template/ReportPaint.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

TColorChooser& Chooser() {
    // Built on first use, so SetColorChooser works whatever the order in which static objects are
    // set up.
    static TColorChooser chooser;
    return chooser;
}

}  // namespace

TColorChooser SetColorChooser(TColorChooser chooser) { return std::exchange(Chooser(), std::move(chooser)); }

QColor ChooseColor(const QColor& initial, QWidget* owner) {
    // An empty std::function tests false, which leads to the system's dialog.
    if (Chooser()) return Chooser()(initial, owner);
    return QColorDialog::getColor(initial, owner);
}

TColor ColorRefOf(const QColor& color) {
    // Red takes the lowest byte: red 255, green 128, blue 0 gives 0x0080FF. Alpha is dropped.
    return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

TColorForm::TColorForm(QWidget* owner) : QDialog(owner) {
    using namespace DesignerDialogParts;
    setObjectName(QStringLiteral("ColorForm"));
    setWindowTitle(QStringLiteral("颜色设置"));
    Panel1 = new QLabel(QStringLiteral("颜色设置"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    Panel1->setMinimumSize(160, 60);
    ForeColorButton = Button(this, "ForeColorButton", "前景色");
    BackColorButton = Button(this, "BackColorButton", "背景色");
    OkCancel(this, OKBtn, CancelBtn);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Panel1, 0, 0, 2, 2);
    layout->addWidget(ForeColorButton, 0, 2);
    layout->addWidget(BackColorButton, 1, 2);
    layout->addWidget(OKBtn, 2, 0);
    layout->addWidget(CancelBtn, 2, 1);
    connect(ForeColorButton, &QPushButton::clicked, this, &TColorForm::ForeColorClick);
    connect(BackColorButton, &QPushButton::clicked, this, &TColorForm::BackColorClick);
    // Shows the starting colours before any button is pressed.
    ShowColors();
}

void TColorForm::ForeColorClick() {
    const QColor chosen = ChooseColor(ReportPaint::ColorOf(m_textColor), this);
    // A cancelled dialog returns an invalid colour; the stored one must survive it.
    if (!chosen.isValid()) return;
    m_textColor = ColorRefOf(chosen);
    ShowColors();
}

void TColorForm::BackColorClick() {
    const QColor chosen = ChooseColor(ReportPaint::ColorOf(m_backColor), this);
    if (!chosen.isValid()) return;
    m_backColor = ColorRefOf(chosen);
    ShowColors();
}

void TColorForm::ShowColors() {
    // Starts from the panel's own palette, so the roles not set here keep their colours.
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, ReportPaint::ColorOf(m_backColor));
    palette.setColor(QPalette::WindowText, ReportPaint::ColorOf(m_textColor));
    Panel1->setPalette(palette);
}
