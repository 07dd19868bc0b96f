#pragma once

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "platform/db/DataSet.h"
#include "reports/runtime/ReportRunTimeUnit.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Sales of clients printed through a template, for printing, the preview
// and the designer. The template: a title, the column heads, the detail
// line (serial, client, amount), a running footer with the page number and
// the page sum and a closing footer with the total. With the fixed metrics
// a page holds 42 records, so 178 rows make 5 pages, the last with 10.
class TemplatePrintTest : public ReportTest {
protected:
    static constexpr int kFivePages = 178;

    TemplatePrintTest();
    ~TemplatePrintTest() override;

    // QX_PT_SALE: rows ("客户1", 1.00), ("客户2", 2.00), ...
    void Sales(int rows);
    // The sales template; `tweak` may change the model before it is written.
    static QByteArray SalesTemplate(const std::function<void(TReportModel&)>& tweak = {});
    // Fields the sales template names, for the run-time and the designer.
    static TPrintFieldsArray SalesFields();
    bool Load(const QByteArray& stream);
    // The run-time set up as a caller sets it: fields, the set-data line of
    // the sales query, the template.
    void Prepare(int rows, const QByteArray& stream = SalesTemplate());
    QString PdfFile() const { return out.filePath(QStringLiteral("printed.pdf")); }

    TestDatabase t;
    ScopedRecorder messages;
    QTemporaryDir out;
    TPdfPrintDouble* print = nullptr;
    db::DataSet sales;
    std::unique_ptr<TReportRunTime> rt = std::make_unique<TReportRunTime>();

private:
    std::unique_ptr<TReportPrintDialogs> m_previousDialogs;
};
