/*
 * Checks how a type tree becomes print rows, pages and an exported sheet, for each type profile.
 * Rows are built by walking the tree from a start node, with indentation and sibling numbers
 * placed in the text itself. The tests look at these rows directly, then through the window's
 * print choice, where 1 prints without a serial column and 2 with one, and lastly in the PDF and
 * the spreadsheet. Exported files are caught by a replacement opener that the fixture installs and
 * removes.
 */
#include "CatalogueTestSupport.h"
#include "XlsxReadBack.h"

#include "catalogue/EndproductTypeFormUnit.h"
#include "catalogue/AdjunctTypeFormUnit.h"
#include "core/QXExcelUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeWindowUnit.h"
#include "platform/bandreport/Document.h"
#include "platform/bandreport/Output.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QAction>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Rows = std::vector<QStringList>;

// The window is not opened by the constructor, so a test can fill the type table first and call
// Open when the rows are in place.
class TypePrint : public CatalogueTest, public ::testing::WithParamInterface<const TTypeProfile*> {
protected:
    TypePrint() {
        RunContext.TempFolder = out.path();
        // Captures this, so the destructor has to restore the previous opener before the fixture's
        // members go away.
        previous = SetSpreadsheetOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    ~TypePrint() override { SetSpreadsheetOpener(std::move(previous)); }

    const TTypeProfile& P() const { return *GetParam(); }
    void Add(const QString& id, const QString& prior, const QString& name, int order,
             const QString& note = QString()) {
        AddType(P(), id, prior, name, order, note);
    }
    // Returns a pointer that form keeps owning. The new window is created before reset destroys
    // the old one; a test that wants the old one gone first calls form.reset() itself.
    TTypeTreeForm* Open() {
        if (&P() == &TypeProfiles::Endproduct()) form.reset(TForm::Create<TEndproductTypeForm>());
        else form.reset(TForm::Create<TAdjunctTypeForm>());
        form->show();
        return form.get();
    }
    // The texts of the print rows from `start`, numbered or not.
    QStringList Texts(const QString& start, bool numbered) {
        // Works without a window: the rows come straight from the profile's table, and only the
        // first cell of each, its text, is kept.
        Rows rows;
        TreeWindow::AddTreePrintRows(rows, P().PrintTable(), QString(), numbered, start);
        QStringList texts;
        for (const QStringList& r : rows) texts << r[0];
        return texts;
    }

    QTemporaryDir out;
    QStringList opened;
    TSpreadsheetOpener previous;
    std::unique_ptr<TTypeTreeForm> form;
};

// Builds the expected texts for one sibling group. With a count of 12 the width is 2 digits, so k
// = 3 gives "3.", one blank and the name, while k = 12 gives no blank.
QStringList Siblings(int count, const QString& name) {
    QStringList texts;
    for (int k = 1; k <= count; ++k) texts << QString::number(k) + "." + TreeWindow::PadOrderNumber(QString::number(count).size(), k) + name;
    return texts;
}

}  // namespace

TEST(PadOrderNumber, LinesUpTheNamesOfEverySizeOfSiblingGroup) {
    struct Case {
        int digits, k;
        const char* blanks;
    };
    // digits is the length of the largest number in the group, and the blanks make up the
    // difference: 3 digits with k = 9 gives two blanks. From 4 digits on there is no padding at
    // all.
    for (const Case& c : {Case{1, 1, ""}, Case{1, 9, ""}, Case{2, 1, " "}, Case{2, 9, " "}, Case{2, 10, ""},
                          Case{2, 99, ""}, Case{3, 1, "  "}, Case{3, 9, "  "}, Case{3, 10, " "}, Case{3, 99, " "},
                          Case{3, 100, ""}, Case{4, 1, ""}, Case{4, 999, ""}})
        EXPECT_EQ(TreeWindow::PadOrderNumber(c.digits, c.k), QString(c.blanks)) << c.digits << "/" << c.k;
}

TEST_P(TypePrint, RowsFromTheTopOrABranchNumberedOrNot) {
    Add("A", "G001", "A", 1, "甲");
    Add("B", "G001", "B", 2);
    // a2 is added before a1 but has the higher order number, so the expected rows show that
    // siblings follow that number.
    Add("a2", "A", "a2", 2);
    Add("a1", "A", "a1", 1);
    // A cycle below a1 that comes back to itself.
    Add("c1", "a1", "c1", 1);
    Add("c2", "c1", "c2", 1);
    // c1 now has c2 as its parent and c2 has c1, so the pair hangs on nothing else. A walk from
    // G001 never meets it; a walk from c1 prints c2, comes back to c1 and must stop there instead
    // of looping.
    Exec(QString("UPDATE %1 SET PRIOR_ID = 'c2' WHERE %2 = 'c1'").arg(P().Table, P().IdColumn));
    struct Case {
        const char* start;
        bool numbered;
        QStringList texts;
    };
    // The start node itself gives no row, and indentation counts from its children: a1 is indented
    // by two blanks under G001 but by none when A is the start. Numbering begins again at 1 in
    // each branch.
    for (const Case& c : {Case{"G001", true, {"1.A", "  1.a1", "  2.a2", "2.B"}},
                          Case{"G001", false, {"A", "  a1", "  a2", "B"}},
                          Case{"A", true, {"1.a1", "2.a2"}},
                          Case{"c1", true, {"1.c2"}}})
        EXPECT_EQ(Texts(c.start, c.numbered), c.texts) << c.start << " " << c.numbered;
    // The window puts a branch's own row first, unnumbered, with its note.
    Open();
    SelectNode(form->QXTreeView, "A");
    // Choice 1 gives two cells per row, text and note, and an empty note still takes its cell.
    EXPECT_EQ(PrintedDetail(form.get(), 1), (QStringList{"A", "甲", "  1.a1", "", "  2.a2", ""}));
    SelectNode(form->QXTreeView, "G001");
    // Choice 2 puts a running serial in front and drops the sibling numbers from the texts. From
    // the top node there is no extra first row.
    EXPECT_EQ(PrintedDetail(form.get(), 2),
              (QStringList{"1", "A", "甲", "2", "  a1", "", "3", "  a2", "", "4", "B", ""}));
}

TEST_P(TypePrint, LargeSiblingGroupsLineUpAndDeepLongNamesStayWhole) {
    // The three sizes need 2, 3 and 4 digits, which covers both padded widths and the unpadded
    // case.
    for (int count : {12, 100, 1000}) {
        const QString parent = QString("P%1").arg(count);
        Add(parent, "G001", parent, count);
        // One transaction around the inserts avoids a separate commit for each of up to 1000 rows.
        Exec("BEGIN");
        for (int k = 1; k <= count; ++k) Add(parent + "_" + QString::number(k), parent, "名", k);
        Exec("COMMIT");
        const QStringList texts = Texts(parent, true);
        EXPECT_EQ(texts, Siblings(count, "名")) << count;
        ASSERT_EQ(texts.size(), count);
        // Below 1,000 all names start in one column.
        if (count < 1000) {
            // The expected position is the digits of the group size plus one for the dot. For 12
            // siblings that is 3, both in "1. 名" and in "12.名".
            for (const QString& t : texts)
                EXPECT_EQ(t.indexOf("名"), QString::number(count).size() + 1) << t.toStdString();
        }
    }
    EXPECT_EQ(Texts("P12", true)[0], "1. 名");
    EXPECT_EQ(Texts("P100", true)[9], "10. 名");
    EXPECT_EQ(Texts("P1000", true)[0], "1.名");
    // Four levels of ten-character names: nothing is cut.
    const QString name = "一二三四五六七八九十";
    Add("L1", "G001", name, 1);
    Add("L2", "L1", name, 1);
    Add("L3", "L2", name, 1);
    Add("L4", "L3", name, 1);
    // L1 is the start and is left out, so L2 stands at the margin and each level below it moves in
    // by two blanks. The long names must come through complete.
    EXPECT_EQ(Texts("L1", true), (QStringList{"1." + name, "  1." + name, "    1." + name}));
}

TEST_P(TypePrint, AnEmptyTreePrintsOnlyWithoutSerialsAndTheExportReadsBack) {
    Open();
    // Without serials an empty tree still gives a preview, with no detail cells.
    EXPECT_EQ(PrintedDetail(form.get(), 1), QStringList{});  // the empty list previews
    // Sets the answer to the print choice that the next F11 asks for. It is given again before
    // each later F11.
    AnswerChoice(2);
    KeyTo(form.get(), Qt::Key_F11);
    EXPECT_EQ(rec->Texts(), QStringList{"没有数据，不能打印"});
    Add("A", "G001", "甲类", 1, "备注甲");
    Add("A1", "A", "甲一", 1);
    // Drops the window opened on the empty table, so that the next one starts from the two new
    // rows.
    form.reset();
    Open();
    AnswerChoice(2);
    WhenPreviewed([](TPrevForm* p) { p->btnExcel->trigger(); });
    KeyTo(form.get(), Qt::Key_F11);
    // Stops the test if no file was exported, since opened[0] is read right after.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(SheetName(opened[0]), P().PrintTitle);
    const auto cells = SheetCells(opened[0]);
    EXPECT_EQ(cells.value("A1").value, "序号");
    EXPECT_EQ(cells.value("B1").value, P().TypeWord);
    EXPECT_EQ(cells.value("C1").value, "备注");
    EXPECT_EQ(cells.value("B2").value, "甲类");
    EXPECT_EQ(cells.value("C2").value, "备注甲");
    EXPECT_EQ(cells.value("A3").value, "2");
    // The export writes each text trimmed, as every export does.
    EXPECT_EQ(cells.value("B3").value, "甲一");
    // Without serials the export has no serial column.
    opened.clear();
    AnswerChoice(1);
    WhenPreviewed([](TPrevForm* p) { p->btnExcel->trigger(); });
    KeyTo(form.get(), Qt::Key_F11);
    ASSERT_EQ(opened.size(), 1);
    const auto plain = SheetCells(opened[0]);
    EXPECT_EQ(plain.value("A1").value, P().TypeWord);
    // With no serial column the sibling numbers return to the texts. Both rows begin with 1,
    // because 甲一 is the first child in its own branch, and its indentation is trimmed away.
    EXPECT_EQ(plain.value("A2").value, "1.甲类");
    EXPECT_EQ(plain.value("A3").value, "1.甲一");
}

TEST_P(TypePrint, ThirtySixRowsFillTwoPagesWithTheirTexts) {
    Rows rows;
    // Rows are made by hand, so the table plays no part. The two-digit suffix keeps names distinct
    // in a text search: 类别1 would also match 类别10, whereas 类别01 matches one row.
    for (int k = 1; k <= 36; ++k) rows.push_back({QString("%1.类别%2").arg(k).arg(k, 2, 10, QChar('0')), "备"});
    auto prev = TypeListPrevForm(nullptr, P(), rows, true, "示例公司");
    const BandReport::Document* d = prev->Document();
    ASSERT_EQ(d->PageCount(), 2);
    // A page takes 35 rows, so 36 is the smallest count that spills onto a second page.
    EXPECT_EQ(d->Pages()[0].records, 35);
    EXPECT_EQ(d->Pages()[1].records, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath("types.pdf");
    BandReport::WritePdf(*d, path);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 2);
    // Whitespace is stripped because extraction may break a line of text anywhere; the expected
    // strings contain none.
    auto text = [&](int page) { return pdf.getAllText(page).text().remove(QRegularExpression("\\s")); };
    const QString first = text(0), second = text(1);
    for (const QString& s : QStringList{P().PrintTitle, "示例公司", "序号", P().TypeWord, "备注", "1.类别01",
                                        "35.类别35", "共2页", "第1页", "打印日期:2026-11-02"})
        EXPECT_TRUE(first.contains(s)) << s.toStdString() << " in " << first.toStdString();
    EXPECT_TRUE(second.contains("36.类别36"));
    EXPECT_TRUE(second.contains("第2页"));
    EXPECT_FALSE(second.contains("类别01"));
    // Without the serial column no "序号" heading.
    auto plain = TypeListPrevForm(nullptr, P(), rows, false, "示例公司");
    const QString plainPath = dir.filePath("plain.pdf");
    BandReport::WritePdf(*plain->Document(), plainPath);
    QPdfDocument plainPdf;
    ASSERT_EQ(plainPdf.load(plainPath), QPdfDocument::Error::None);
    EXPECT_FALSE(plainPdf.getAllText(0).text().contains("序号"));
    // The serial flag selects between two layouts, told apart here by name.
    EXPECT_EQ(plain->Document()->Layout().name, "RepRegion");
    EXPECT_EQ(prev->Document()->Layout().name, "RepRegionOrder");
}

// Runs each TEST_P above once per entry in kTypeProfiles, with ProfileName supplying the suffix of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Profiles, TypePrint, ::testing::ValuesIn(kTypeProfiles), ProfileName);
