/*
 * Checks how print commands reach the template chooser, either through the request a recorder kept
 * or through the real window. ChooserTitles needs the real chooser installed and answers it from a
 * timer, while ExpectPrintRefused compares the recorder's request count before and after both ways
 * of starting a print.
 */
#include "PrintChooserRecorder.h"

#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "platform/Exceptions.h"
#include "reports/chooser/SelectPrintTableFormUnit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

void ExpectListPrintRequest(const TPrintTableRequest& r, const QString& printIndex, const QString& caption,
                            const QString& masterDataSet, db::DataSet* query, const QString& exportName,
                            const QString& firstTitle) {
    EXPECT_EQ(r.PrintIndex, printIndex);
    EXPECT_EQ(r.NewTemplateType, 1);
    EXPECT_EQ(r.NewTemplateCaption, caption);
    EXPECT_EQ(r.MasterDataSet, masterDataSet);
    EXPECT_TRUE(r.DetailDataSet.isEmpty());
    EXPECT_EQ(r.MasterQuery, query);
    // Everything after the first comma is the data set's name: "M,Query1" looks up "Query1".
    EXPECT_EQ(r.DataSetNamed(masterDataSet.section(QLatin1Char(','), 1)), query);
    EXPECT_EQ(r.TemplateFolder, RunContext.DatabaseFolder);
    EXPECT_TRUE(r.TemplateTable.isEmpty());
    EXPECT_TRUE(r.ExcelEnabled);
    EXPECT_EQ(r.ExcelDataSet, query);
    EXPECT_EQ(r.ExcelReportName, exportName);
    EXPECT_TRUE(r.ExcelSerial);
    // These two stop the function on failure, because the last check reads column 0.
    ASSERT_EQ(r.ExcelColumns.size(), r.PrintFieldsM.size());
    ASSERT_GE(r.ExcelColumns.size(), 1);
    EXPECT_EQ(r.ExcelColumns[0].Title, firstTitle);
}

QStringList ChooserTitles(QAction* print) {
    QStringList listed;
    bool shown = false;
    // Without a chooser shown the answer must not outlive this call.
    QObject scope;
    // Queued before the trigger, which doesn't return while a modal chooser is up. It tries once
    // only; with another window or none on top, `shown` stays false.
    QTimer::singleShot(0, &scope, [&] {
        auto* chooser = qobject_cast<TSelectPrintTableForm*>(QApplication::activeModalWidget());
        if (!chooser) return;
        shown = true;
        for (QAbstractButton* b : chooser->RadioItems->buttons()) listed << b->text();
        chooser->Button_Close->click();
    });
    print->trigger();
    EXPECT_TRUE(shown) << "the chooser was not shown";
    return listed;
}

void ExpectPrintRefused(QWidget* window, QAction* print, const std::function<void()>& command,
                        MessageRecorder& messages, const ScopedPrintChooserRecorder& chooser) {
    // The recorder may already hold requests, so the count is compared instead of expecting none;
    // it spans both the key press and the direct command.
    const qsizetype before = chooser.requests.size();
    EXPECT_FALSE(print->isEnabled());
    KeyTo(window, Qt::Key_F11);
    // Drops whatever the key press recorded, so the text check below sees the command's own prompt
    // alone.
    messages.Clear();
    // The command checks the right itself, whatever calls it.
    EXPECT_THROW(command(), EAbort);
    EXPECT_EQ(messages.Texts(), QStringList{"您没有该项操作的权限"});
    EXPECT_EQ(chooser.requests.size(), before);
}
