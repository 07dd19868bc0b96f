// The accessory sales statistics, the accessory sales query and the lines
// behind a sum by keys, the questions answered from a script: the type and
// name sums, a cancelled first search, a search rebuilding the shown list
// only, the drill-down of each kind of row, the mended navigation and
// rebuild after a failure, the record buttons, and printing.
#include "AdjunctSalesTestSupport.h"

#include "PrintChooserRecorder.h"
#include "WindowTestSupport.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/EngineError.h"
#include "reports/chooser/PrintTableRequest.h"
#include "sales/AdjunctSellQueryFormUnit.h"
#include "sales/AdjunctSellSumFormUnit.h"
#include "sales/ShowClientAdjunctFormUnit.h"
#include "sales/ShowClientEndproductNameFormUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <stdexcept>

namespace {

class AdjunctWindows : public AdjunctSalesTest {
protected:
    AdjunctWindows() {
        RunContext.UserId = "0001";
        GrantProgramRights(t.Name(), "数据统计报表", "产品配件销售数据统计报表", "是是是是是是否");
        GrantProgramRights(t.Name(), "数据统计报表", "产品配件销售数据查询管理", "否是否是是否否");
    }
    TQXFindForm* Find(TAdjunctSalesForm* f) { return f->FindFormDialog->Window(); }
    // Answers the next search dialog: all data, a status, or cancel.
    void AnswerFind(TAdjunctSalesForm* f, const QString& status = {}, bool cancel = false) {
        QTimer::singleShot(0, [this, f, status, cancel] {
            (void)QTest::qWaitForWindowExposed(Find(f));
            if (cancel) return Find(f)->CloseButton->click();
            if (status.isEmpty()) return Find(f)->AllDataButton->click();
            Find(f)->ComboBox1->setCurrentIndex(Find(f)->ComboBox1->findText("状态"));
            Find(f)->ComboBox2->setCurrentIndex(Find(f)->ComboBox2->findText("等于"));
            Find(f)->ComboBox3->setCurrentIndex(Find(f)->ComboBox3->findText(status));
            Find(f)->DownButton->click();
            Find(f)->SureButton->click();
        });
    }
    TAdjunctSellSumForm* OpenSums(bool search) {
        sums.reset(TForm::Create<TAdjunctSellSumForm>());
        AnswerFind(sums.get(), {}, !search);
        sums->show();
        return sums.get();
    }
    TAdjunctSellQueryForm* OpenQuery(bool search, int order = 1) {
        if (search) AnswerChoice(order);
        query.reset(TForm::Create<TAdjunctSellQueryForm>());
        AnswerFind(query.get(), {}, !search);
        query->show();
        return query.get();
    }
    static QStringList Rows(db::DataSet* d, const QStringList& columns) {
        QStringList out;
        if (!d->Active()) return out;
        for (int r = 0; r < d->RecordCount(); ++r) {
            QStringList cells;
            for (const QString& c : columns) cells << d->ValueAt(r, d->FieldByName(c)->Index()).toString();
            out << cells.join('|');
        }
        return out;
    }
    QStringList Types() { return Rows(sums->Query, {"ADJUNCT_TYPE_NAME", "ADJUNCT_NUMBER", "ADJUNCT_SELL_MONEY"}); }
    QStringList Names() { return Rows(sums->QueryName, {"ADJUNCT_NAME", "ADJUNCT_NUMBER", "ADJUNCT_SELL_MONEY"}); }
    // Drills into the current row: the list's heading and its lines.
    std::pair<QString, QStringList> Drill() {
        std::pair<QString, QStringList> seen{"(none)", {}};
        ModalOf(sums->SpeedButton1, [&](QWidget* w) {
            auto* lines = qobject_cast<TShowClientAdjunctForm*>(w);
            ASSERT_TRUE(lines) << w->metaObject()->className();
            seen = {lines->Label_Heading->text(), Rows(lines->Query, {"SELL_RECORD_ID", "ADJUNCT_ORDER"})};
        });
        return seen;
    }
    // A footer once the grid has summed what it shows.
    static QString Footer(TQXNDBGrid* grid, const char* column) {
        QApplication::processEvents();
        return grid->FooterText(grid->ColumnOf(column));
    }
    // Selects a node of the type tree, its ancestors expanded first.
    static void Choose(TQXTreeView* tree, const QStringList& path) {
        for (int i = 0; i + 1 < path.size(); ++i) FindNode(tree, path[i])->setExpanded(true);
        SelectNode(tree, path.last());
    }

    std::unique_ptr<TAdjunctSellSumForm> sums;
    std::unique_ptr<TAdjunctSellQueryForm> query;
};

const QStringList kRootTypes{"线材|1|0.3", "电池类|2|10.1", "锂电池|1|5.55", "圆柱电芯|3|20.2", "镍氢电池|4|0.1"};

}  // namespace

TEST_F(AdjunctWindows, TypeSumsThenNameSumsAndBackWithoutARebuild) {
    auto* f = OpenSums(true);
    EXPECT_EQ(f->windowTitle(), "产品配件销售数据统计报表窗口");
    EXPECT_EQ(f->QX3DLabel1->text(), "查找条件：");
    EXPECT_EQ(Types(), kRootTypes);
    EXPECT_TRUE(f->DBGrid1->isVisible());
    EXPECT_EQ(Footer(f->DBGrid1, "ADJUNCT_SELL_MONEY"), "36.25");

    TOffered seen;
    AnswerChoice(3, &seen);
    f->RadioButton2->click();
    EXPECT_EQ(seen.items, (QStringList{"按销售数量排序", "按销售金额排序", "按配件名称排序"}));
    EXPECT_TRUE(f->DBGrid2->isVisible());
    EXPECT_FALSE(f->DBGrid1->isVisible());
    EXPECT_EQ(Names(), (QStringList{"充电器|6|10.2", "数据线|1|0.3", "旧件|1|1", "电池'A|1|5.55", "电芯|3|20.2"}));

    // A new line meanwhile: switching on the same node shows the sums as built.
    AddLine("S1", 9, "P1", "充电器", 1, 1, "");
    f->RadioButton1->click();
    EXPECT_EQ(Types(), kRootTypes);
    f->RadioButton2->click();  // no order question: it was answered
    EXPECT_EQ(Names().value(0), "充电器|6|10.2");

    // An inner node: both lists follow, the name order kept.
    Choose(f->QXTreeView, {"P1", "P11"});
    EXPECT_EQ(Names(), (QStringList{"电池'A|1|5.55", "电芯|3|20.2"}));
    f->RadioButton1->click();
    EXPECT_EQ(Types(), (QStringList{"锂电池|1|5.55", "圆柱电芯|3|20.2"}));
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(AdjunctWindows, ACancelledFirstSearchShowsNoSumsUntilANodeIsChosen) {
    auto* f = OpenSums(false);
    EXPECT_EQ(f->QX3DLabel1->text(), "查找条件：不显示资料");
    ASSERT_TRUE(f->Query->Active());
    EXPECT_TRUE(f->Query->IsEmpty());
    EXPECT_EQ(Drill().first, "(none)");
    SelectNode(f->QXTreeView, "P1");
    EXPECT_EQ(Types(), (QStringList{"电池类|2|10.1", "锂电池|1|5.55", "圆柱电芯|3|20.2", "镍氢电池|4|0.1"}));
}

TEST_F(AdjunctWindows, ASearchRebuildsTheShownListWhileTheOtherKeepsItsSums) {
    auto* f = OpenSums(true);
    AnswerChoice(1);
    f->RadioButton2->click();
    // In name mode the order is asked again after the search.
    TOffered seen;
    AnswerChoice(2, &seen);
    AnswerFind(f, "已审核");
    f->button_findClick();
    EXPECT_EQ(seen.caption, "排序选择窗口");
    EXPECT_EQ(f->QX3DLabel1->text().left(5), "查找条件：");
    EXPECT_EQ(Names(), (QStringList{"电芯|3|20.2", "充电器|2|10.1", "数据线|1|0.3"}));
    // The type sums keep their last condition on the same node.
    f->RadioButton1->click();
    EXPECT_EQ(Types(), kRootTypes);
    // A search in type mode rebuilds them.
    AnswerFind(f, "已审核");
    f->button_findClick();
    EXPECT_EQ(Types(), (QStringList{"线材|1|0.3", "电池类|2|10.1", "圆柱电芯|3|20.2"}));
}

// The list kept from an older search shows that search's banner and lists,
// behind a row, the lines of that search: they add up to the row.
TEST_F(AdjunctWindows, AListKeptFromAnOlderSearchDrillsDownWithThatSearch) {
    auto* f = OpenSums(true);
    AnswerChoice(1);
    f->RadioButton2->click();
    AnswerChoice(1);
    AnswerFind(f, "已审核");
    f->button_findClick();
    const QString checked = f->QX3DLabel1->text();
    ASSERT_NE(checked, "查找条件：");

    f->RadioButton1->click();
    EXPECT_EQ(Types(), kRootTypes);
    EXPECT_EQ(f->QX3DLabel1->text(), "查找条件：");
    const struct {
        const char* type;
        std::pair<QString, QStringList> lines;
    } types[] = {{"P11", {"配件类别:锂电池", {"S2|1"}}}, {"P12", {"配件类别:镍氢电池", {"S2|2"}}}};
    for (const auto& c : types) {
        ASSERT_TRUE(f->Query->Locate({"ADJUNCT_TYPE_ID"}, {c.type}));
        EXPECT_EQ(Drill(), c.lines) << c.type;
    }

    f->RadioButton2->click();
    EXPECT_EQ(f->QX3DLabel1->text(), checked);
    ASSERT_TRUE(f->QueryName->Locate({"ADJUNCT_NAME"}, {"充电器"}));
    EXPECT_EQ(Drill(), (std::pair<QString, QStringList>{"配件名称:充电器", {"S1|1"}}));
}

TEST_F(AdjunctWindows, TheDrillDownOfATypeRowAndOfANameRowListsExactlyTheirLines) {
    auto* f = OpenSums(true);
    ASSERT_TRUE(f->Query->Locate({"ADJUNCT_TYPE_ID"}, {"P1"}));
    EXPECT_EQ(Drill(), (std::pair<QString, QStringList>{"配件类别:电池类", {"S1|1"}}));
    ASSERT_TRUE(f->Query->Locate({"ADJUNCT_TYPE_ID"}, {"P'2"}));
    EXPECT_EQ(Drill(), (std::pair<QString, QStringList>{"配件类别:线材", {"S1|3"}}));
    EXPECT_TRUE(f->SpeedButton1->isEnabled());

    AnswerChoice(3);
    f->RadioButton2->click();
    SelectNode(f->QXTreeView, "P1");
    ASSERT_TRUE(f->QueryName->Locate({"ADJUNCT_NAME"}, {"充电器"}));
    EXPECT_EQ(Drill(), (std::pair<QString, QStringList>{"配件名称:充电器", {"S1|1", "S2|2"}}));
    SelectNode(f->QXTreeView, "G001");
    ASSERT_TRUE(f->QueryName->Locate({"ADJUNCT_NAME"}, {"电池'A"}));
    EXPECT_EQ(Drill(), (std::pair<QString, QStringList>{"配件名称:电池'A", {"S2|1"}}));
}

// The four buttons move the list that is shown.
TEST_F(AdjunctWindows, NavigationMovesTheShownList) {
    auto* f = OpenSums(true);
    f->Query->First();
    f->button_nextClick();
    EXPECT_EQ(f->Query->RecNo(), 2);
    f->button_LastClick();
    EXPECT_EQ(f->Query->RecNo(), 5);
    AnswerChoice(1);
    f->RadioButton2->click();
    f->QueryName->First();
    const int typeAt = f->Query->RecNo();
    f->button_nextClick();
    EXPECT_EQ(f->QueryName->RecNo(), 2);
    EXPECT_EQ(f->Query->RecNo(), typeAt);
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// A failed sum keeps the rows so far; choosing the node again sums it anew.
TEST_F(AdjunctWindows, AFailedTypeSumIsBuiltAgainWhenTheNodeIsChosenAgain) {
    auto* f = OpenSums(true);
    const AdjunctSales::TStatementRunner good = f->Runner;
    int statements = 0;
    f->Runner = [&](const TSqlCondition& s, const AdjunctSales::TRowSink& row) {
        if (++statements == 4) throw db::EDBEngineError(QStringLiteral("disk I/O error"), {});
        good(s, row);
    };
    SelectNode(f->QXTreeView, "P1");
    EXPECT_EQ(Types(), QStringList{"电池类|2|10.1"});
    EXPECT_FALSE(rec->Texts().isEmpty());
    f->Runner = good;
    f->RadioButton1->click();
    EXPECT_EQ(Types(), (QStringList{"电池类|2|10.1", "锂电池|1|5.55", "圆柱电芯|3|20.2", "镍氢电池|4|0.1"}));
}

TEST_F(AdjunctWindows, TheDrillDownListIsReadOnlyAndItsButtonsPromptOnAnEmptyList) {
    TShowClientAdjunctForm* list = TForm::Create<TShowClientAdjunctForm>();
    std::unique_ptr<TShowClientAdjunctForm> owned(list);
    db::DataSet fields;
    ClientCaptions::PrepareFieldQuery(fields, t.Name());
    list->ClientFieldQuery = &fields;
    list->LinesHeading = "配件类别:无";
    list->LinesSelect = AdjunctSales::TypeRowLines("NONE", {});
    list->LoadAdjuncts();
    list->show();
    EXPECT_EQ(list->windowTitle(), "产品配件销售明细窗口");
    EXPECT_TRUE(list->Query->IsEmpty());
    EXPECT_EQ(Footer(list->DBGrid, "ADJUNCT_NAME"), "0");
    // The date first, footed "合计:"; the ids and the product hidden.
    EXPECT_EQ(ShownCaptions(list->DBGrid).mid(0, 3), (QStringList{"销售日期", "配件名称", "数量"}));
    EXPECT_EQ(Footer(list->DBGrid, "SELL_DATE"), "合计:");
    EXPECT_FALSE(ShownCaptions(list->DBGrid).contains("产品名称"));
    for (QPushButton* b : {list->SpeedButton3, list->SpeedButton4, list->SpeedButton1}) EXPECT_EQ(ModalOf(b), "");
    EXPECT_EQ(rec->Texts(), (QStringList{"没有产品配件销售记录", "没有客户购买产品配件记录,不能有相关电子文档",
                                         "没有客户购买产品配件记录"}));

    // F5 to F11 do nothing: no line is added, edited or deleted.
    list->LinesSelect = AdjunctSales::TypeRowLines("P1", {});
    list->LoadAdjuncts();
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11}) {
        KeyTo(list, key);
        EXPECT_FALSE(list->Query->Editing()) << key;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << key;
    }
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_BUY_ADJUNCT_TABLE"), "7");

    // Its documents can only be viewed; the sale view gets the line's sale
    // and client.
    TAttachmentHandOver handOver;
    EXPECT_EQ(ModalOf(list->SpeedButton4,
                      [&](QWidget* w) {
                          if (auto* l = qobject_cast<TSelectAttachmentForm*>(w)) handOver = l->HandOver;
                      }),
              "TSelectClientEndproductFileForm");
    EXPECT_EQ(handOver.OwnerId, "S1");
    EXPECT_FALSE(handOver.MayChange);
    EXPECT_EQ(ModalOf(list->SpeedButton3), "TShowClientEndproductNameForm");
    EXPECT_EQ(ModalOf(list->SpeedButton1), "TShowClientForm");

    // A line whose client was deleted: the view opens, the client empty.
    Exec("DELETE FROM QX_CLIENT_TABLE");
    EXPECT_EQ(ModalOf(list->SpeedButton4), "TSelectClientEndproductFileForm");
}

TEST_F(AdjunctWindows, TheQueryWindowListsLinesItsFooterEqualsTheTypeSumsAndDocumentsFollowTheEditRight) {
    auto* q = OpenQuery(true, 1);
    EXPECT_EQ(q->windowTitle(), "产品配件销售数据查询窗口");
    EXPECT_EQ(Rows(q->Query, {"SELL_DATE", "ADJUNCT_NAME"}),
              (QStringList{"2026-01-05|充电器", "2026-01-05|数据线", "2026-01-05|电芯", "2026-02-01|充电器",
                           "2026-02-01|旧件", "2026-02-01|电池'A"}));
    SelectNode(q->QXTreeView, "P1");  // no order question again
    EXPECT_EQ(Footer(q->DBGrid, "ADJUNCT_SELL_MONEY"), "35.95");
    auto* f = OpenSums(true);
    SelectNode(f->QXTreeView, "P1");
    EXPECT_EQ(Footer(f->DBGrid1, "ADJUNCT_SELL_MONEY"), "35.95");
    EXPECT_EQ(Footer(q->DBGrid, "ADJUNCT_NUMBER"), Footer(f->DBGrid1, "ADJUNCT_NUMBER"));

    // Granted the edit right and not the add right: the documents may change.
    TAttachmentHandOver handOver;
    ModalOf(q->SpeedButton4, [&](QWidget* w) {
        if (auto* l = qobject_cast<TSelectAttachmentForm*>(w)) handOver = l->HandOver;
    });
    EXPECT_TRUE(handOver.MayChange);
    EXPECT_FALSE(handOver.OwnerId.isEmpty());
}

TEST_F(AdjunctWindows, ACancelledFirstSearchInTheQueryWindowListsNothingThenTheNodesLines) {
    auto* q = OpenQuery(false);
    EXPECT_EQ(q->QX3DLabel1->text(), "查找条件：不显示资料");
    ASSERT_TRUE(q->Query->Active());
    EXPECT_TRUE(q->Query->IsEmpty());
    // The order question comes at the first build; cancelled, the lines
    // come in the database's order and it is asked again next time.
    TOffered seen;
    AnswerChoice(0, &seen);
    Choose(q->QXTreeView, {"P1", "P11"});
    EXPECT_EQ(seen.items, AdjunctSales::LinesOrderCaptions());
    EXPECT_EQ(Rows(q->Query, {"ADJUNCT_NAME"}).size(), 2);
    AnswerChoice(4);
    Choose(q->QXTreeView, {"P1", "P11", "P111"});
    EXPECT_EQ(Rows(q->Query, {"ADJUNCT_NAME"}), QStringList{"电芯"});
    EXPECT_EQ(q->State.LinesOrder, AdjunctSales::LinesOrder(4));
}

TEST_F(AdjunctWindows, PrintingHandsTheChooserItsKeyFieldsTitleAndTotals) {
    ScopedPrintChooserRecorder chooser;
    auto* f = OpenSums(true);
    KeyTo(f, Qt::Key_F11);
    AnswerChoice(1);
    f->RadioButton2->click();
    KeyTo(f, Qt::Key_F11);
    auto* q = OpenQuery(true, 1);
    KeyTo(q, Qt::Key_F11);
    ASSERT_EQ(chooser.requests.size(), 3);
    const struct {
        const char* key;
        const char* caption;
        const char* title;
        QStringList fields;
        QStringList totals;
    } cases[] = {
        {"AdjunctSellSumForm1",
         "设置产品配件销售数据统计报表(单表报表模版)",
         "产品配件销售分类统计报表",
         {"ADJUNCT_TYPE_NAME=配件类别", "ADJUNCT_NUMBER=数量", "ADJUNCT_SELL_MONEY=金额"},
         {"合计:", "11", "36.25"}},
        {"AdjunctSellSumForm2",
         "设置产品配件销售数据统计报表(单表报表模版)",
         "产品配件销售数据统计报表",
         {"ADJUNCT_NAME=配件名称", "ADJUNCT_NUMBER=数量", "ADJUNCT_SELL_MONEY=金额"},
         {"合计:", "12", "37.25"}},
        {"AdjunctSellQueryForm",
         "设置产品配件销售资料(单表报表模版)",
         "产品配件销售资料",
         {"SELL_DATE=销售日期", "ADJUNCT_NAME=配件名称", "ADJUNCT_NUMBER=数量", "ADJUNCT_PRICE=单价",
          "ADJUNCT_SELL_MONEY=金额", "ADJUNCT_SERIAL_ID=配件序号", "ADJUNCT_REPAIR_DATE=保修期限", "NOTE=备注"},
         {"", "合计:", "12", "", "37.25"}},
    };
    for (int i = 0; i < 3; ++i) {
        const TPrintTableRequest& r = chooser.requests[i];
        const auto& c = cases[i];
        EXPECT_EQ(r.PrintIndex, c.key);
        EXPECT_EQ(r.NewTemplateType, 1);
        EXPECT_EQ(r.NewTemplateCaption, c.caption);
        EXPECT_TRUE(r.MasterDataSet.isEmpty() && r.DetailDataSet.isEmpty());
        EXPECT_EQ(r.ExcelReportName, c.title);
        EXPECT_TRUE(r.ExcelEnabled && r.ExcelSerial);
        QStringList fields, columns, totals;
        for (int k = 0; k < r.PrintFieldsM.size(); ++k) {
            const TPrintFields& p = r.PrintFieldsM[k];
            fields << p.FieldName + "=" + p.DisplayName;
            EXPECT_TRUE(p.DataSetAlias == "M" && p.Detail && !p.Master);
        }
        for (int k = 0; k < r.ExcelColumns.size(); ++k)
            columns << r.ExcelColumns[k].FieldName + "=" + r.ExcelColumns[k].Title;
        for (int k = 0; k < r.ExcelFooter.size(); ++k) totals << r.ExcelFooter[k].FieldName;
        EXPECT_EQ(fields, c.fields) << c.key;
        EXPECT_EQ(columns, c.fields) << c.key;
        EXPECT_EQ(totals, c.totals) << c.key;
    }
}

// The warranty is searched as a phrase from its list: the search dialog's
// pop-up offers the phrases holding the typed text, and the sums then count
// the lines of the chosen phrase; a phrase no row holds gets its prompt.
TEST_F(AdjunctWindows, TheWarrantyIsSearchedAsAPhraseFromItsList) {
    Exec("INSERT INTO QX_ADJUNCT_REPAIR_DATE_TABLE (ADJUNCT_REPAIR_DATE) VALUES ('一年'), ('半年')");
    auto* f = OpenSums(true);
    QString value = "一";
    TSqlCondition id;
    QString field = "ADJUNCT_REPAIR_DATE";
    QStringList offered;
    WhenModalUp([&](QWidget* w) {
        auto* list = w->findChild<db::DataSet*>("Query_Select");
        ASSERT_TRUE(list);
        offered = ColumnValues(list, list->Fields(0)->FieldName());
        static_cast<QDialog*>(w)->accept();
    });
    f->FindFormDialog->PopupWindow(value, id, field);
    EXPECT_EQ(offered, QStringList{"一年"});
    EXPECT_EQ(value, "一年");

    value = "十年";
    f->FindFormDialog->PopupWindow(value, id, field);
    EXPECT_EQ(value, "十年");
    EXPECT_EQ(rec->Texts(), QStringList{"保修期限资料数据库不能找不到符合条件的保修期限"});

    // The chosen phrase as the search: its lines only.
    f->State.TakeSearch(false, {"(A.ADJUNCT_REPAIR_DATE = ?)", {"一年"}}, "配件保修期限 等于 一年");
    f->State.Force(AdjunctSales::TSalesState::Types);
    f->SumByType();
    EXPECT_EQ(Types(), (QStringList{"电池类|2|10.1", "锂电池|1|5.55"}));
}
