#pragma once

#include "reports/preview/PreviewFormUnit.h"
#include "reports/template/ReportModel.h"

#include "platform/Money.h"
#include "core/QXFunRecords.h"
#include "platform/db/DataSet.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;
class QSize;
class QWidget;
class TREPmessform;

// A named value of the run-time: "<名称>" in a template prints it.
struct TVarTableItem {
    QString Name;  // upper-cased on ASCII letters
    QString Value;
};

// A dataset bound to an alias by a set-data line. The calling window owns
// the dataset; a dataset that goes away leaves a null pointer behind.
struct TDatasetItem {
    QString Alias;  // upper-cased on ASCII letters
    QPointer<db::DataSet> DataSet;
};

// Finds the dataset a set-data line names ("ClientForm.Query"); nullptr
// when the caller has none of that name.
using TDataSetResolver = std::function<db::DataSet*(const QString& name)>;

// A set-data line that cannot be carried out: printing and preview report
// it instead of printing another dataset.
QX_EXCEPTION_CLASS(ESetDataError, Exception)

// Fills a report template from the caller's datasets and variables into
// pages. Loading rewrites the designer's placeholders into bindings
// ("{名称}" -> "@M.F", "[名称]" -> "#D.F", "<x>" -> "`x"); a build lays the
// records of the detail dataset out between the header lines (above the
// first line with a "#" cell) and the footer lines (below it), keeps page
// sums and totals in exact decimal, and stores every finished page as a
// template stream. Printing and preview take the pages from Pages(); they
// call BuildReport(), which counts the pages and then stores them, and
// print through the one printing seam (TReportPrintDialogs) on a printer of
// their own that takes the template's paper.
class TReportRunTime : public QObject, public TPreviewSource {
    Q_OBJECT
public:
    explicit TReportRunTime(QObject* owner = nullptr);
    ~TReportRunTime() override;

    // ---- the template ------------------------------------------------------
    const QString& ReportFile() const { return m_reportFile; }
    // Stores the name; a non-empty one loads the file at once and answers
    // as LoadReportFile.
    bool SetReportFile(const QString& fileName);
    // Loads ReportFile. A file that cannot be opened raises EFOpenError; one
    // that is no template shows "打开报表错误", keeps the template loaded
    // before and answers false.
    bool LoadReportFile();
    // Loads a template from `position` of a stream (a blob, the designer's
    // buffer). One that is no template shows "格式不正确...", keeps the
    // template loaded before and answers false.
    bool LoadFromStream(QIODevice& stream, qint64 position);
    const TReportLines& TemplateLines() const { return m_templateLines; }
    // Header and trailer values of the template: page size, margins, paper.
    const TReportPage& Page() const { return m_page; }

    // ---- what the caller sets before printing -----------------------------
    // Placeholders are rewritten by these when a template loads.
    const TPrintFieldsArray& PrintFields() const { return m_printFields; }
    void SetPrintFields(const TPrintFieldsArray& fields) { m_printFields = fields; }
    // Lines "SetDataSet(M,ClientForm.Query);" and "SETVARVALUE(名称,值)".
    QStringList& SetData() { return m_setData; }
    const QStringList& SetData() const { return m_setData; }
    void SetDataSetResolver(TDataSetResolver resolver) { m_resolver = std::move(resolver); }
    // The dataset of a reference whose alias is not bound (may be none).
    db::DataSet* DefaultDataSet() const { return m_defaultDataSet; }
    void SetDefaultDataSet(db::DataSet* dataSet) { m_defaultDataSet = dataSet; }
    // Fill the last page with empty detail lines.
    bool AddSpace() const { return m_addSpace; }
    void SetAddSpace(bool on) { m_addSpace = on; }
    bool EnableEdit() const { return m_enableEdit; }
    void SetEnableEdit(bool on) { m_enableEdit = on; }
    bool EditEpt() const { return m_editEpt; }
    void SetEditEpt(bool on) { m_editEpt = on; }
    // The print job's title.
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }

    // ---- variables and datasets -------------------------------------------
    // Every variable of that name takes the value; none: one is appended.
    void SetVarValue(const QString& name, const QString& value);
    const QList<TVarTableItem>& Variables() const { return m_variables; }
    const QList<TDatasetItem>& DataSets() const { return m_dataSets; }
    // Carries out one set-data line. A SetDataSet line that names no dataset
    // the resolver knows, or whose dataset fails to open, and a line of
    // either keyword that lacks "(", "," or ")" raise ESetDataError (or the
    // dataset's own error); other keywords are ignored.
    void ExecSetDataLine(const QString& line);
    // Carries out every set-data line when no dataset is bound yet; on a
    // failure the bindings made so far are dropped and the error goes on.
    void ExecSetDataLines();
    // Drops the bindings (the datasets stay the caller's).
    void FreeDataSets() { m_dataSets.clear(); }

    // ---- building ------------------------------------------------------------
    // Builds every page; with `store` false it only counts them and answers
    // the count, with `store` true it keeps them in Pages(), the page-count
    // items showing `pageCount`. A missing field or any other failure stops
    // the build and goes on to the caller.
    int BuildPages(bool store, int pageCount);
    // What printing and preview do first: the stored pages freed, the
    // set-data lines carried out when nothing is bound, a counting build and
    // a storing build. Answers the page count; "没有数据记录" is shown once.
    int BuildReport();
    // Appends PageLines() as a page stream: page-time texts substituted,
    // display formats empty.
    void StorePage(int pageNumber, int pageCount);
    // Reads stored page n (from 1) into PageLines() and lays it out; false
    // (after "格式不正确...") when it cannot be read.
    bool LoadPage(int n);
    void FreePages() {
        m_pages.clear();
        m_pagesBuilt = false;
    }
    // One stream per page, first page first. A copy stays valid after the
    // next build.
    const QList<QByteArray>& Pages() const override { return m_pages; }
    const TReportLines& PageLines() const { return m_pageLines; }

    int CurrentPage() const { return m_currentPage; }
    int SerialNumber() const { return m_serialNumber; }
    int DetailEndLine() const { return m_detailEndLine; }
    // One entry per cell of the detail line.
    const std::vector<Money>& PageSums() const { return m_pageSums; }
    const std::vector<Money>& Totals() const { return m_totals; }

    // Set by the preview while it is open, so that printing from it keeps
    // the bindings.
    bool PreviewRunning() const { return m_previewRunning; }
    void SetPreviewRunning(bool on) { m_previewRunning = on; }
    // The last build ran to its end: Pages() are all the report's.
    bool PagesBuilt() const override { return m_pagesBuilt; }

    // Called after each page is stored with its number (the progress box).
    std::function<void(int page)> OnPageStored;

    // ---- printing and preview ------------------------------------------------
    // Builds the pages and prints them on the template's paper: without the
    // dialog every page on the default output, with it the pages the user
    // picks. True when pages went to the output. A failure says
    // "形成报表时发生错误..." and frees the bindings; so does the end,
    // unless the preview is open.
    bool Print(bool withDialog = false) override;
    // Builds the pages and shows them in the preview, modally, until it
    // closes; `previewDraw` draws them as printed.
    void PrintPreview(bool previewDraw = true);
    // The preview's "打印设置": the margins of the template last loaded (its
    // file, or the copy of the stream it came from); when confirmed the
    // template is loaded again, the pages rebuilt and handed to the preview.
    bool ReloadPreview() override;
    // Draws PageLines() on a sheet whose printable area is `printable`
    // device pixels from the painter's origin, then frees them.
    void PrintPage(QPainter& painter, const QSize& printable);
    // Stops the print job under way; false when that failed.
    bool AbortPrinting() override;
    // The preview while PrintPreview runs, else nullptr.
    TPreviewForm* PreviewForm() const { return m_preview; }
    // The printer of print and preview, with the paper and choices of the
    // last print.
    QPrinter& Printer();

private:
    class Builder;

    bool TakeTemplate(QByteArrayView bytes, const QString& refusal);
    // BuildReport, with the progress box around the storing build when asked.
    int Build(bool showProgress);
    void PrintPages(QPrinter& printer, int from, int to);
    QWidget* DialogOwner() const;
    // Frees the bindings unless the preview still needs them.
    void EndPrinting();
    void BindPlaceholders();
    db::DataSet* DataSetOf(const QString& alias) const;
    QString VariableText(const QString& text) const;
    QString PageText(const QString& text, const QString& format, int pageNumber, int pageCount) const;
    QString SumText(const QString& text, int tokenLength, bool total, const QString& format) const;
    void ShowPrompt(const QString& text) const;

    QString m_reportFile;
    QStringList m_setData;
    TDataSetResolver m_resolver;
    QPointer<db::DataSet> m_defaultDataSet;
    TPrintFieldsArray m_printFields;
    bool m_addSpace = false;
    bool m_enableEdit = false;
    bool m_editEpt = false;
    bool m_previewRunning = false;
    bool m_pagesBuilt = false;
    // Where the template last loaded came from, for the margin dialog: the
    // file ReportFile, or this copy of its stream.
    bool m_loadedFromFile = false;
    QByteArray m_loadedStream;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<TREPmessform> m_progress;
    TPreviewForm* m_preview = nullptr;
    QPrinter* m_printing = nullptr;
    // Keeps the counting build's "没有数据记录" to the storing build.
    bool m_quiet = false;
    QString m_title;

    TReportPage m_page;
    TReportLines m_templateLines;
    TReportLines m_pageLines;
    QList<QByteArray> m_pages;
    QList<TVarTableItem> m_variables;
    QList<TDatasetItem> m_dataSets;
    std::vector<Money> m_pageSums;
    std::vector<Money> m_totals;
    int m_currentPage = 0;
    int m_serialNumber = 0;
    int m_detailEndLine = 0;
};
