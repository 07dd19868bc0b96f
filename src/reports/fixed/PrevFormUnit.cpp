/*
 * Shows a composed report page by page and prints it or exports it to Excel. Attach stores the
 * report, its rows and variables, Compose lays them out into m_document, and TReportPreview
 * displays that document through a borrowed pointer. The pointer must therefore be cleared before
 * the document is replaced or destroyed. Tool buttons, menu entries and keys all end in the same
 * QActions, whose handlers run through RunGuarded. Changed margins lead to a new composition,
 * while a changed choice is stored for the next opening.
 */
#include "PrevFormUnit.h"

#include "ReportMarginsUnit.h"
#include "reports/preview/ReportPrintingUnit.h"
#include "ReportSupportUnit.h"
#include "SetPrintFormUnit.h"

#include "core/QXExcelUnit.h"
#include "core/QXFun.h"
#include "core/RegistryUnit.h"
#include "framework/forms/QXAppUnit.h"
#include "framework/search/SelectItemQueryFormUnit.h"
#include "platform/bandreport/Output.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Shown after either kind of print setting was changed.
const QString kReopen = QStringLiteral("请关闭打印预览窗口后，再重新打开");

// The page of the preview control, drawn at the control's zoom.
class TPreviewSheet : public QWidget {
public:
    explicit TPreviewSheet(TReportPreview* preview) : QWidget(preview), m_preview(preview) {
        // paintEvent fills the whole rectangle white itself, so a background fill before it would
        // be wasted.
        setAutoFillBackground(false);
    }

protected:
    // Page numbers count from 1 here, but PaintPage takes an index from 0: page 3 is painted as
    // index 2. Without a document or a page nothing is drawn.
    void paintEvent(QPaintEvent*) override {
        const BandReport::Document* d = m_preview->Document();
        if (!d || m_preview->PageNumber() < 1) return;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        BandReport::PaintPage(*d, painter, m_preview->PageNumber() - 1, m_preview->PixelsPerMm());
    }

private:
    TReportPreview* m_preview;
};

}  // namespace

// ---- TReportPreview ------------------------------------------------------------------

TReportPreview::TReportPreview(QWidget* parent) : QScrollArea(parent), m_sheet(new TPreviewSheet(this)) {
    setObjectName(QStringLiteral("OwnQRPre"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    setWidget(m_sheet);
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
}

// The document is borrowed, not owned, and must outlive its stay here; nullptr detaches it and
// shrinks the sheet to nothing. A new document starts at its first page, index 0, and one without
// pages gets -1. PageChanged is not emitted.
void TReportPreview::SetDocument(const BandReport::Document* document) {
    m_document = document;
    m_page = PageCount() > 0 ? 0 : -1;
    Relayout();
}

// Takes a number from 1 and pulls it into range: in a document of 5 pages, 9 becomes index 4 and 0
// becomes index 0. That is why the previous and next buttons need no check at the ends. The test
// for pages comes first because std::clamp is undefined when its upper bound is below the lower
// one. False means the page did not change.
bool TReportPreview::SetPageNumber(int number) {
    const int page = PageCount() > 0 ? std::clamp(number, 1, PageCount()) - 1 : -1;
    if (page == m_page) return false;
    m_page = page;
    m_sheet->update();
    emit PageChanged();
    return true;
}

// The limits apply before the comparison, so a further step at either limit does no layout work.
void TReportPreview::SetZoom(int percent) {
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    if (percent == m_zoom) return;
    m_zoom = percent;
    Relayout();
}

void TReportPreview::ZoomToFit() {
    if (!m_document) return;
    const BandReport::PageSetup& page = m_document->Layout().page;
    const double atFull = logicalDpiX() / 25.4;
    const QSize room = viewport()->size() - QSize(8, 8);
    const double fit = std::min(room.width() / (page.Width() * atFull), room.height() / (page.Height() * atFull));
    SetZoom(int(fit * 100));
}

// Relayout sizes the sheet with this value and the sheet paints with it, so page and drawing keep
// the same scale. At 96 dpi and 50 % it is about 1.89.
double TReportPreview::PixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom / 100.0; }

void TReportPreview::Relayout() {
    if (!m_document) {
        m_sheet->resize(0, 0);
        return;
    }
    const BandReport::PageSetup& page = m_document->Layout().page;
    const double s = PixelsPerMm();
    // Adding 0.5 rounds to the nearest pixel: 793.7 becomes 794. The update that follows is needed
    // because a resize to the same size repaints nothing.
    m_sheet->resize(int(page.Width() * s + 0.5), int(page.Height() * s + 0.5));
    m_sheet->update();
}

// ---- TPrevForm -----------------------------------------------------------------------

TPrevForm::TPrevForm(QWidget* owner) : TForm(owner), m_printer(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("PrevForm"));
    setWindowTitle(QStringLiteral("打印预览窗口"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(800, 575);
    setWindowState(Qt::WindowMaximized);
    setKeyPreview(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QFrame* coolBar = nullptr;
    ToolBar1 = AddCoolBar(this, layout, coolBar);
    btnZoom100 = AddToolButton(ToolBar1, QStringLiteral("btnZoom100"), QStringLiteral("按1:1显示"));
    btnFitPage = AddToolButton(ToolBar1, QStringLiteral("btnFitPage"), QStringLiteral("整页显示"));
    btnFirst = AddToolButton(ToolBar1, QStringLiteral("btnFirst"), QStringLiteral("第一页"));
    btnPrior = AddToolButton(ToolBar1, QStringLiteral("btnPrior"), QStringLiteral("前一页"));
    btnNext = AddToolButton(ToolBar1, QStringLiteral("btnNext"), QStringLiteral("下一页"));
    btnLast = AddToolButton(ToolBar1, QStringLiteral("btnLast"), QStringLiteral("末一页"));
    btnPrint = AddToolButton(ToolBar1, QStringLiteral("btnPrint"), QStringLiteral("F11 打印"));
    btnPrintSet = AddToolButton(ToolBar1, QStringLiteral("btnPrintSet"), QStringLiteral("打印设置"), 0, false);
    btnExcel = AddToolButton(ToolBar1, QStringLiteral("btnExcel"), QStringLiteral("导到Excel"), 0, false);
    btnClose = AddToolButton(ToolBar1, QStringLiteral("btnClose"), QStringLiteral("F4 关闭"));

    OwnQRPre = new TReportPreview(this);
    layout->addWidget(OwnQRPre, 1);
    sbarPrint = new QStatusBar(this);
    sbarPrint->setObjectName(QStringLiteral("sbarPrint"));
    sbarPrint->setSizeGripEnabled(false);
    layout->addWidget(sbarPrint);
    QXExcel = new TQXExcel(this);
    QXExcel->setObjectName(QStringLiteral("QXExcel"));

    // The keys are the form's (key preview); the shortcuts only label the
    // entries.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto entry = [&](const char* name, const QString& caption, const QKeySequence& keys) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        // The widget context keeps these shortcuts from firing at the form, where FormKeyDown
        // already answers the same keys.
        a->setShortcutContext(Qt::WidgetShortcut);
        return a;
    };
    mnuPrinterSetup = entry("mnuPrinterSetup", QStringLiteral("打印机设定"), QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuZoomIn = entry("mnuZoomIn", QStringLiteral("放大"), QKeySequence(Qt::CTRL | Qt::Key_Up));
    mnuZoomOut = entry("mnuZoomOut", QStringLiteral("缩小"), QKeySequence(Qt::CTRL | Qt::Key_Down));
    OwnQRPre->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OwnQRPre, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(OwnQRPre->mapToGlobal(at)); });

    // The handler is copied into the connection, so the temporary passed in may go away once the
    // constructor ends.
    auto on = [this](QAction* action, std::function<void()> handler) {
        connect(action, &QAction::triggered, this, [this, handler] { RunGuarded(this, handler); });
    };
    // The target is a function, not a number, because it has to be worked out at the click: on
    // page 3 the next button then asks for 4. The status line is rewritten even when the page
    // stays.
    auto move = [this](std::function<int()> target) {
        return [this, target] {
            OwnQRPre->SetPageNumber(target());
            ShowStatus(false);
        };
    };
    on(btnZoom100, [this] { OwnQRPre->SetZoom(100); });
    on(btnFitPage, [this] { OwnQRPre->ZoomToFit(); });
    on(btnFirst, move([] { return 1; }));
    on(btnPrior, move([this] { return OwnQRPre->PageNumber() - 1; }));
    on(btnNext, move([this] { return OwnQRPre->PageNumber() + 1; }));
    on(btnLast, move([this] { return OwnQRPre->PageCount(); }));
    on(btnPrint, [this] { btnPrintClick(); });
    on(btnPrintSet, [this] { btnPrintSetClick(); });
    on(btnExcel, [this] { btnExcelClick(); });
    on(btnClose, [this] { close(); });
    on(mnuPrinterSetup, [this] { mnuPrinterSetupClick(); });
    on(mnuZoomIn, [this] { OwnQRPre->SetZoom(OwnQRPre->Zoom() + 1); });
    on(mnuZoomOut, [this] { OwnQRPre->SetZoom(OwnQRPre->Zoom() - 1); });
}

// m_document is a member and is destroyed before Qt deletes the child control that points to it,
// hence the explicit detaching.
TPrevForm::~TPrevForm() {
    // The control must not paint a document that is going away.
    OwnQRPre->SetDocument(nullptr);
}

void TPrevForm::Attach(BandReport::Report report, std::shared_ptr<const BandReport::RowSnapshot> rows,
                       BandReport::Variables variables) {
    m_report = std::move(report);
    // The design margins are kept apart because Compose overwrites those in m_report. They remain
    // what ReportMargins::Stored is given, however often the margins change.
    m_design = m_report->page.margins;
    m_rows = std::move(rows);
    m_variables = std::move(variables);
    Compose(m_marginMode ? ReportMargins::Stored(m_report->name, m_design) : m_design);
    // The page count is known only after composing, so an empty report is refused here and not
    // earlier.
    if (m_document->PageCount() == 0) {
        QXFun::ShowPrompt(QStringLiteral("没有数据，不能打印"));
        Abort();
    }
}

// May come before or after Attach. Before it, the call sets the mode and Attach composes with the
// stored margins; after it, the report is composed again here. It also switches off a choice set
// earlier, so the later of SetReport and SetChoice decides what the print settings button opens.
void TPrevForm::SetReport(int verticalTotal, int horizontalTotal) {
    VerticalTotal = verticalTotal;
    HorizontalTotal = horizontalTotal;
    m_marginMode = true;
    ChoiceMode = false;
    btnPrintSet->setVisible(true);
    if (m_report) Compose(ReportMargins::Stored(m_report->name, m_design));
}

void TPrevForm::SetChoice(const QString& key, const QString& list, int index) {
    ChoiceMode = true;
    ChoiceKey = key;
    ChoiceList = list;
    ChoiceIndex = index;
    btnPrintSet->setVisible(true);
}

// Works on a copy of the report, so an exception during composition leaves the old document, its
// margins and the display as they were. The margins enter m_report only once the new document
// exists.
void TPrevForm::Compose(const BandReport::Margins& margins) {
    BandReport::Report report = *m_report;
    report.page.margins = margins;
    BandReport::Document composed =
        BandReport::Document::Compose(report, m_rows, m_variables, ReportSupport::PrintDate());
    m_report->page.margins = margins;
    // emplace destroys the old document in place, so the control has to let go of it first and
    // receive the address again afterwards.
    OwnQRPre->SetDocument(nullptr);
    m_document.emplace(std::move(composed));
    OwnQRPre->SetDocument(&*m_document);
    ShowStatus(true);
}

// Only the space after the comma depends on firstPage: 总共5页,第1页 after composing, 总共5页, 第2页 after a
// move.
void TPrevForm::ShowStatus(bool firstPage) {
    const QString separator = firstPage ? QStringLiteral("页,第") : QStringLiteral("页, 第");
    sbarPrint->showMessage(QStringLiteral("总共") + QString::number(OwnQRPre->PageCount()) + separator +
                           QString::number(OwnQRPre->PageNumber()) + QStringLiteral("页"));
}

void TPrevForm::FormShow() {
    // Where no window manager maximises it, the window still fills the screen.
    if (QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TPrevForm::FormActivate() {
    if (!isMaximized() && !isFullScreen()) move(0, 0);
}

// The modifiers must match exactly, so Ctrl+Shift+P is not taken for Ctrl+P. A key that matches is
// set to 0 to mark it as used, before its action runs; other keys keep their value.
void TPrevForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool ctrl = shift == Qt::ControlModifier;
    QAction* action = nullptr;
    if (shift == Qt::NoModifier && key == Qt::Key_F11)
        action = btnPrint;
    else if (shift == Qt::NoModifier && (key == Qt::Key_F4 || key == Qt::Key_Escape))
        action = btnClose;
    else if (ctrl && key == Qt::Key_P)
        action = mnuPrinterSetup;
    else if (ctrl && key == Qt::Key_Up)
        action = mnuZoomIn;
    else if (ctrl && key == Qt::Key_Down)
        action = mnuZoomOut;
    if (!action) return;
    key = 0;
    action->trigger();
}

// Does nothing without pages or when the print dialog is cancelled. The same m_printer is used
// each time, so what the dialog set is there again for the next print.
void TPrevForm::btnPrintClick() {
    if (!m_document || m_document->PageCount() == 0) return;
    const int pages = m_document->PageCount();
    if (!ReportPrintDialogs().Print(this, m_printer, pages)) return;
    BandReport::PageRange range;
    // The printer counts pages from 1 and the range from 0: pages 2 to 4 become 1 to 3. With no
    // last page given, 2 onwards in a report of 6 pages becomes 1 to 5. Without a chosen range the
    // default one is passed on.
    if (m_printer.printRange() == QPrinter::PageRange && m_printer.fromPage() > 0) {
        range.from = m_printer.fromPage() - 1;
        range.to = m_printer.toPage() > 0 ? m_printer.toPage() - 1 : pages - 1;
    }
    try {
        // A PDF file is written whole or not at all.
        if (m_printer.outputFormat() == QPrinter::PdfFormat)
            BandReport::WritePdf(*m_document, m_printer.outputFileName(), range);
        else
            BandReport::Print(*m_document, m_printer, range);
    } catch (const BandReport::EReportError& e) {
        // Report errors are shown here; other exceptions leave the method and reach RunGuarded.
        QXFun::ShowError(e.Message());
    }
}

void TPrevForm::btnPrintSetClick() {
    if (ChoiceMode)
        ChoiceSettings();
    else
        MarginSettings();
}

void TPrevForm::ChoiceSettings() {
    // Empty parts are dropped before counting, so A;;B offers two entries and B has index 1.
    // ChoiceIndex has to count the same way.
    const QStringList variants = ChoiceList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (variants.isEmpty()) return;
    TSelectItemQueryForm choice(this);
    choice.setWindowTitle(QStringLiteral("打印设置"));
    for (const QString& v : variants) choice.RadioGroup->AddItem(v);
    choice.RadioGroup->setItemIndex(ChoiceIndex);
    if (choice.exec() != QDialog::Accepted) return;
    // The dialog numbers its entries from 1, so the second entry is stored as 1. No selection
    // gives -1 and, like the entry already in force, ends without writing or prompting.
    const int chosen = choice.ChosenNumber() - 1;
    if (chosen < 0 || chosen == ChoiceIndex) return;
    WriteRegValue(ChoiceKey, QString::number(chosen));
    ChoiceIndex = chosen;
    QXFun::ShowPrompt(kReopen);
}

void TPrevForm::MarginSettings() {
    if (!m_report) {
        QXFun::ShowPrompt(QStringLiteral("没有报表对象"));
        return;
    }
    const BandReport::Margins now = m_report->page.margins;
    // The unique_ptr deletes the dialog on each way out, so dialogs do not pile up under the form
    // as their parent.
    std::unique_ptr<TSetPrintForm> dialog(TForm::Create<TSetPrintForm>(this));
    dialog->TopMargin = now.top;
    dialog->BottomMargin = now.bottom;
    dialog->LeftMargin = now.left;
    dialog->RightMargin = now.right;
    dialog->VerticalTotal = VerticalTotal;
    dialog->HorizontalTotal = HorizontalTotal;
    if (dialog->ShowModal() != mrOk) return;
    // The order here is top, bottom, left, right, unlike the margins of the report template
    // dialogs; swapping them would still compile.
    const BandReport::Margins chosen{dialog->TopMargin, dialog->BottomMargin, dialog->LeftMargin, dialog->RightMargin};
    // The open preview shows the new margins at once; they are kept for
    // this preview even when they cannot be stored.
    Compose(chosen);
    // Saved under the report's name, the key Attach and SetReport read with. A failed save is
    // reported, and the reopening prompt follows either way.
    if (!ReportMargins::Save(m_report->name, chosen)) QXFun::ShowError(QStringLiteral("设置参数保存错误"));
    QXFun::ShowPrompt(kReopen);
}

void TPrevForm::btnExcelClick() {
    if (!m_document) return;
    TFieldsDataArray columns;
    for (const TExcelFieldName& c : ExcelColumns) {
        TFieldsData d;
        d.FieldName = c.FieldName;
        d.DisplayName = c.Title;
        columns.resize(columns.size() + 1);
        columns[columns.size() - 1] = d;
    }
    // The footer takes the totals of the composition, the same that the
    // summary prints.
    TExcelFieldArray footer(ExcelFooter.size());
    for (int i = 0; i < ExcelFooter.size(); ++i) {
        footer[i] = ExcelFooter[i];
        // The expansion goes into the copy, so ExcelFooter keeps its expressions and an export
        // after new margins expands them against the new document.
        footer[i].FieldName = m_document->Expand(ExcelFooter[i].FieldName, 0);
    }
    QXExcel->SetID(ExcelSerial);
    QXExcel->Export(columns, ExcelHeader, footer);
}

// Replaces both arrays at equal length, so footer i belongs to column i. A column without a footer
// text still takes its place, which keeps the later ones aligned.
void TPrevForm::SetExportColumns(const QList<TExportColumn>& columns) {
    const int n = static_cast<int>(columns.size());
    ExcelColumns = TExcelFieldArray(n);
    ExcelFooter = TExcelFieldArray(n);
    for (int i = 0; i < n; ++i) {
        ExcelColumns[i].FieldName = columns[i].Field;
        ExcelColumns[i].Title = columns[i].Title;
        ExcelFooter[i].FieldName = columns[i].Footer;
    }
}

// Setup works on the same m_printer that btnPrintClick prints with, so its settings carry over to
// the next print.
void TPrevForm::mnuPrinterSetupClick() { ReportPrintDialogs().Setup(this, m_printer); }
