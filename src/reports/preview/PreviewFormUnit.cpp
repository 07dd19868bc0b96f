/*
 * Shows filled report pages one at a time and lets the user page, zoom, print and change the print
 * settings. The form holds a list of page streams; the paging handlers only move PageIndex and
 * call ShowPage, which loads that one stream into the control and brings buttons, status text and
 * zoom into line. ZoomPercent is the zoom kept between pages, and ApplyZoom puts it on the control
 * and places the page again. Printing, rebuilding and aborting are passed to the run-time. The
 * list has to be set before ShowPage, as PreviewPages does.
 */
#include "PreviewFormUnit.h"

#include "reports/template/ReportControl.h"
#include "reports/template/ReportScrollBox.h"
#include "reports/template/ReportSheetRules.h"

#include <QBuffer>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The run-time is kept as a plain pointer and called without a null check, so it must be valid for
// as long as the form can be used.
TPreviewForm::TPreviewForm(TPreviewSource* runTime, QWidget* owner) : TForm(owner), m_runTime(runTime) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("打印预览"));
    setKeyPreview(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(64, 128, 128));
    setPalette(p);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setAutoFillBackground(true);
    // Without the application's palette the panel would inherit the dark green set on the form
    // above; the status bar is treated the same way.
    Panel1->setPalette(QGuiApplication::palette());
    auto* tools = new QHBoxLayout(Panel1);
    tools->setContentsMargins(4, 2, 4, 2);
    auto button = [&](const char* name, const QString& text, bool enabled = true) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(text);
        b->setAutoRaise(true);
        b->setEnabled(enabled);
        tools->addWidget(b);
        return b;
    };
    PrintBtn = button("PrintBtn", QStringLiteral("打印"));
    SpeedButton1 = button("SpeedButton1", QStringLiteral("打印设置"));
    // Off until PrintBtnClick switches it on for the length of a print job.
    SpeedButton2 = button("SpeedButton2", QStringLiteral("中止打印"), false);
    SpeedButton3 = button("SpeedButton3", QStringLiteral("最适合的宿放比例"));
    SpeedButton4 = button("SpeedButton4", QStringLiteral("放大"));
    SpeedButton5 = button("SpeedButton5", QStringLiteral("缩小"));
    PrevPageBtn = button("PrevPageBtn", QStringLiteral("上一页"), false);
    NextPageBtn = button("NextPageBtn", QStringLiteral("下一页"));
    But1 = button("But1", QStringLiteral("第一页"), false);
    But2 = button("But2", QStringLiteral("最后一页"));
    EditEptk = button("EditEptk", QStringLiteral("修改模板"));
    CloseBtn = button("CloseBtn", QStringLiteral("关闭"));
    tools->addStretch();
    layout->addWidget(Panel1);

    ScrollBox1 = new TReportScrollBox(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->viewport()->setAutoFillBackground(false);
    ScrollBox1->setBackgroundRole(QPalette::Window);
    ReportControl1 = new TReportControl;
    ReportControl1->setObjectName(QStringLiteral("ReportControl1"));
    ScrollBox1->SetControl(ReportControl1);
    // Needed for eventFilter to see the mouse releases on the page.
    ReportControl1->installEventFilter(this);
    layout->addWidget(ScrollBox1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAutoFillBackground(true);
    StatusBar1->setPalette(QGuiApplication::palette());
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setFixedWidth(150);
    StatusPanel->setAlignment(Qt::AlignCenter);
    StatusBar1->addWidget(StatusPanel);
    layout->addWidget(StatusBar1);

    // The member pointer is copied into the slot, since the parameters of this helper are gone by
    // the time a click arrives.
    const auto on = [this](QToolButton* b, void (TPreviewForm::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { RunGuarded(this, [&] { (this->*handler)(); }); });
    };
    on(PrintBtn, &TPreviewForm::PrintBtnClick);
    on(SpeedButton1, &TPreviewForm::SpeedButton1Click);
    on(SpeedButton2, &TPreviewForm::SpeedButton2Click);
    on(SpeedButton3, &TPreviewForm::SpeedButton3Click);
    on(SpeedButton4, &TPreviewForm::SpeedButton4Click);
    on(SpeedButton5, &TPreviewForm::SpeedButton5Click);
    on(PrevPageBtn, &TPreviewForm::PrevPageBtnClick);
    on(NextPageBtn, &TPreviewForm::NextPageBtnClick);
    on(But1, &TPreviewForm::But1Click);
    on(But2, &TPreviewForm::But2Click);
    on(CloseBtn, &TPreviewForm::CloseBtnClick);
    connect(ScrollBox1, &TReportScrollBox::Resized, this, [this] { Centre(); });
}

// The size is set before the fit, because SpeedButton3Click works the zoom out from it; the 75 is
// replaced by that call.
void TPreviewForm::FormCreate() {
    resize(715, 550);
    PageCount = 1;
    PageIndex = 1;
    ZoomPercent = 75;
    SpeedButton3Click();
}

void TPreviewForm::FormShow() {
    // Where no window manager maximises it, the window still fills the screen.
    if (QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Applies the stored flags to the controls again, so values written straight into the public
// fields take effect when the window is activated.
void TPreviewForm::FormActivate() {
    SetEditable(Editable);
    SetTemplateEditButton(ShowEditButton);
}

void TPreviewForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Only a bare Escape closes the window; with a modifier held the key passes through unchanged.
    if (key == Qt::Key_Escape && shift == Qt::NoModifier) {
        key = 0;
        close();
    }
}

void TPreviewForm::PreviewPages(const QList<QByteArray>& pages) {
    // ShowPage reads the list, so it must be in place first. PageIndex is not reset: a page chosen
    // beforehand is kept if the list has it.
    SetPageStreams(pages);
    ShowPage();
    ShowModal();
}

void TPreviewForm::ShowPage() {
    PageCount = int(m_pages.size());
    // The lower bound must not exceed the upper one in std::clamp, hence the inner minimum. With 7
    // pages, an index of 9 becomes 7 and 0 becomes 1; with no pages both bounds are 0, the index
    // becomes 0 and all four paging buttons go off.
    PageIndex = std::clamp(PageIndex, std::min(1, PageCount), PageCount);
    PrevPageBtn->setEnabled(PageIndex > 1);
    But1->setEnabled(PageIndex > 1);
    NextPageBtn->setEnabled(PageIndex < PageCount);
    But2->setEnabled(PageIndex < PageCount);
    StatusPanel->setText(StatusText());
    // An empty list leaves the control as it was; only the buttons and the status text, now 第0／0页,
    // have changed.
    if (PageIndex < 1) return;
    // Painting is held back until the page is loaded, zoomed and placed, so the step at 100 % is
    // not seen.
    setUpdatesEnabled(false);
    QBuffer page;
    page.setData(m_pages[PageIndex - 1]);
    page.open(QIODevice::ReadOnly);
    // Loading sets the control to 100 %; the preview's zoom stays.
    ReportControl1->LoadFromStream(page, 0);
    ReportControl1->SetZoom(ZoomPercent);
    SetEditable(Editable);
    SetTemplateEditButton(ShowEditButton);
    Centre();
    setUpdatesEnabled(true);
}

QString TPreviewForm::StatusText() const {
    return QStringLiteral("第%1／%2页").arg(PageIndex).arg(PageCount);
}

void TPreviewForm::SetPreviewMode(bool on) {
    ReportControl1->SetPreviewDraw(on);
    ReportControl1->update();
}

// The flag is stored as well as applied, because ShowPage and FormActivate put it on the control
// again.
void TPreviewForm::SetEditable(bool on) {
    Editable = on;
    ReportControl1->setEnabled(on);
}

void TPreviewForm::SetTemplateEditButton(bool on) {
    ShowEditButton = on;
    EditEptk->setVisible(on);
}

void TPreviewForm::PrintBtnClick() {
    SpeedButton2->setEnabled(true);
    // The guard switches the abort button off when this handler ends, also when Print leaves by
    // exception.
    const auto done = qScopeGuard([this] { SpeedButton2->setEnabled(false); });
    m_runTime->Print(true);
    // Printing built the pages anew; the preview goes on with them only when
    // the build ran through, and keeps its own list otherwise.
    if (m_runTime->PagesBuilt()) {
        // The current page is kept where possible: from page 5, a new list of 3 pages leads to
        // page 3 through the clamp in ShowPage.
        SetPageStreams(m_runTime->Pages());
        ShowPage();
    }
}

void TPreviewForm::SpeedButton1Click() {
    if (m_runTime->ReloadPreview()) {
        PageIndex = 1;
        ShowPage();
    }
    // Runs after ShowPage, so it measures the page just loaded. It also runs when nothing was
    // rebuilt, so a zoom picked by hand is replaced either way.
    SpeedButton3Click();
}

// While the run-time answers false the button stays enabled, and the user can ask again.
void TPreviewForm::SpeedButton2Click() { SpeedButton2->setEnabled(!m_runTime->AbortPrinting()); }

void TPreviewForm::SpeedButton3Click() {
    ReportControl1->EndCellEdit();
    // The fit compares the size of the whole form, not of the scroll box, with the page size held
    // by the control.
    ZoomPercent = ReportSheet::PreviewFitZoom(
        size(), QSize(ReportControl1->FixedPageWidth(), ReportControl1->FixedPageHeight()));
    // Hidden while its size and place change, so the page is not painted half way.
    ReportControl1->hide();
    ApplyZoom();
    ReportControl1->show();
}

void TPreviewForm::SpeedButton4Click() {
    ReportControl1->EndCellEdit();
    // Steps count from the current zoom, which need not be a multiple of ten: a fit of 83 goes to
    // 93.
    ZoomPercent += 10;
    ApplyZoom();
}

void TPreviewForm::SpeedButton5Click() {
    ReportControl1->EndCellEdit();
    // A step that would fall below kMinZoom lands on it, and the next step up starts from there.
    ZoomPercent = std::max(ZoomPercent - 10, ReportSheet::kMinZoom);
    ApplyZoom();
}

void TPreviewForm::PrevPageBtnClick() {
    // The range is checked here too, so a call on the first page just loads that page again.
    if (PageIndex > 1) --PageIndex;
    ShowPage();
}

void TPreviewForm::NextPageBtnClick() {
    if (PageIndex < PageCount) ++PageIndex;
    ShowPage();
}

void TPreviewForm::But1Click() {
    PageIndex = 1;
    ShowPage();
}

void TPreviewForm::But2Click() {
    PageIndex = PageCount;
    ShowPage();
}

void TPreviewForm::CloseBtnClick() { close(); }

void TPreviewForm::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    // Resizes before the form is created are passed over. Later ones fit the page anew, so a zoom
    // picked by hand lasts only until the window changes size.
    if (Created()) SpeedButton3Click();
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    // The next zoom step starts from 100 %, as the click left the page.
    if (watched == ReportControl1 && event->type() == QEvent::MouseButtonRelease) ZoomPercent = 100;
    // The filter only notes the new zoom and passes the event on; zooming out right after such a
    // click gives 90.
    return TForm::eventFilter(watched, event);
}

// The zoom comes first, because Centre reads the size the control has afterwards.
void TPreviewForm::ApplyZoom() {
    ReportControl1->SetZoom(ZoomPercent);
    Centre();
}

void TPreviewForm::Centre() { ScrollBox1->Place(ReportSheet::PreviewPlace(size(), ReportControl1->size())); }
