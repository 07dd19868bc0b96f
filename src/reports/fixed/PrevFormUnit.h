#pragma once

#include "core/QXFunRecords.h"
#include "framework/forms/FormUnit.h"
#include "platform/bandreport/Document.h"

#include <QPrinter>
#include <QScrollArea>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class TQXExcel;

// The preview control: one page of a composed report at a zoom, painted
// when shown. The zoom stays within 10 % and 500 %.
class TReportPreview : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 500;

    explicit TReportPreview(QWidget* parent = nullptr);

    // The document is the owner's; nullptr shows nothing.
    void SetDocument(const BandReport::Document* document);
    const BandReport::Document* Document() const { return m_document; }

    int PageCount() const { return m_document ? m_document->PageCount() : 0; }
    // 1-based; 0 without pages.
    int PageNumber() const { return m_page + 1; }
    // Clamped to the pages there are; false when the page stayed.
    bool SetPageNumber(int number);

    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);
    // The zoom that shows the whole page in the view.
    void ZoomToFit();

    // Device pixels per millimetre at the present zoom.
    double PixelsPerMm() const;

signals:
    void PageChanged();

private:
    void Relayout();

    const BandReport::Document* m_document = nullptr;
    int m_page = -1;
    int m_zoom = 100;
    QWidget* m_sheet;
};

// The preview window of the fixed-layout reports. Its caller hands it the
// report with the report's own copy of the rows, sets the export and the
// mode of "打印设置" (margins or paper variants) and shows it modally; the
// window re-composes the report when its margins change.
class TPrevForm : public TForm {
    Q_OBJECT
public:
    explicit TPrevForm(QWidget* owner = nullptr);
    ~TPrevForm() override;

    // Composes the report over the rows and shows its first page; throws
    // EReportError (before any page) for a report that cannot print.
    void Attach(BandReport::Report report, std::shared_ptr<const BandReport::RowSnapshot> rows,
                BandReport::Variables variables = {});
    // Margin mode: "打印设置" opens the margin dialog with the two totals
    // that top + bottom and left + right keep, and the report's stored
    // margins apply now and whenever a report is attached.
    void SetReport(int verticalTotal, int horizontalTotal);
    // Paper-variant mode: "打印设置" offers the variants of `list` (";"
    // between them) with `index` in force; a new choice is written as the
    // setting `key`.
    void SetChoice(const QString& key, const QString& list, int index);

    const BandReport::Document* Document() const { return m_document ? &*m_document : nullptr; }
    QPrinter& Printer() { return m_printer; }

    // ---- settings --------------------------------------------------------------
    int VerticalTotal = 20;
    int HorizontalTotal = 20;
    bool ChoiceMode = false;
    QString ChoiceKey;
    QString ChoiceList;
    int ChoiceIndex = 0;
    // Export columns (field, title), heading entries and footer entries; a
    // footer entry's text may name a total of the report as {plain:ID}
    // (the figure the summary prints, without sign) or {total:ID}.
    TExcelFieldArray ExcelColumns;
    TExcelFieldArray ExcelHeader;
    TExcelFieldArray ExcelFooter;
    bool ExcelSerial = false;
    // One export column: its field, its title and the footer entry that
    // stands under it (empty: none).
    struct TExportColumn {
        QString Field;
        QString Title;
        QString Footer;
    };
    // ExcelColumns and ExcelFooter from one list.
    void SetExportColumns(const QList<TExportColumn>& columns);

    // ---- controls ------------------------------------------------------------
    TReportPreview* OwnQRPre;
    QStatusBar* sbarPrint;
    TQXExcel* QXExcel;
    QToolBar* ToolBar1;
    QAction* btnZoom100;
    QAction* btnFitPage;
    QAction* btnFirst;
    QAction* btnPrior;
    QAction* btnNext;
    QAction* btnLast;
    QAction* btnPrint;
    QAction* btnPrintSet;
    QAction* btnExcel;
    QAction* btnClose;
    QMenu* PopupMenu1;
    QAction* mnuPrinterSetup;
    QAction* mnuZoomIn;
    QAction* mnuZoomOut;

    // ---- handlers ------------------------------------------------------------
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void btnPrintClick();
    void btnPrintSetClick();
    void btnExcelClick();
    void mnuPrinterSetupClick();

private:
    void Compose(const BandReport::Margins& margins);
    void ShowStatus(bool firstPage);
    void MarginSettings();
    void ChoiceSettings();

    std::optional<BandReport::Report> m_report;
    BandReport::Margins m_design;  // the report's own margins
    std::shared_ptr<const BandReport::RowSnapshot> m_rows;
    BandReport::Variables m_variables;
    std::optional<BandReport::Document> m_document;
    bool m_marginMode = false;
    QPrinter m_printer;
};
