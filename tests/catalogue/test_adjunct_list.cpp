/*
 * Exercises the accessory list and its editor against the test database: launching by name,
 * saving, choosing a warranty, moving to another type and deleting. The constructor prepares
 * rights, types and one warranty phrase; tests add their accessories before the list is shown.
 * Modal editors and pick lists are answered by callbacks queued before the action that shows them.
 * Results are mostly read back with SQL, so they show what was stored and not just what the window
 * displays.
 */
#include "ProductTestSupport.h"

#include "catalogue/CatalogueServices.h"
#include "catalogue/EditCatalogueFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/search/SelectEditFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

// The accessory catalogue over its own type tree: 电源 (A) with 电源适配器
// (A1), 内存 (B) a leaf. The user holds every right on the accessory list
// (program 4 of group 3); the warranty list holds "一年".
class AdjunctList : public ProductTest {
protected:
    AdjunctList() {
        AdjunctRights();
        const TTypeProfile& p = TypeProfiles::Adjunct();
        AddType(p, "A", "G001", "电源", 1);
        AddType(p, "A1", "A", "电源适配器", 1);
        AddType(p, "B", "G001", "内存", 2);
        Exec("INSERT INTO QX_ADJUNCT_REPAIR_DATE_TABLE (ADJUNCT_REPAIR_DATE) VALUES ('一年')");
    }
    // Opens the editor over the current row and runs `step` in it.
    void InEditor(const std::function<void(TEditAdjunctForm*)>& step) {
        // The callback is queued first because the double click below returns after the editor
        // closes; steps can therefore capture the test's locals by reference. An edit still open
        // after the step is cancelled, so a step that wants its values kept must save them itself.
        WhenUp<TEditAdjunctForm>([step](TEditAdjunctForm* e) {
            step(e);
            if (e->DataSet->Editing()) e->DataSet->CancelRecord();
            e->close();
        });
        adjuncts->DBGrid1DblClick();
    }
    // Reads the table directly, past the list's own data set. The column name is spliced in
    // because SQL can't bind identifiers.
    QString Stored(const QString& id, const char* column) {
        return Get(QString("SELECT %1 FROM QX_ENDPRODUCT_ADJUNCT_TABLE WHERE ADJUNCT_RECORD_ID = ?")
                       .arg(QLatin1String(column)),
                   {id});
    }
};

// Answers the warranty pick list with its first phrase if it comes up
// during `action`; true when it came.
bool PickListCame(const std::function<void()>& action) {
    // The timer captures locals by reference, so it has to fire before this function returns. If
    // the action shows the list, it fires in the list's modal loop and confirms the first phrase;
    // if not, the processEvents call after the action runs it, it finds no list, and the result
    // stays false.
    bool came = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TSelectEditForm*>(w); f && f->isVisible() && f->Modal()) {
                came = true;
                EXPECT_EQ(f->TableName(), "QX_ADJUNCT_REPAIR_DATE_TABLE");
                EXPECT_EQ(f->Caption(), "保修期限");
                f->button_Ok->click();
            }
    });
    action();
    QCoreApplication::processEvents();
    return came;
}

}  // namespace

TEST_F(AdjunctList, TheMainWindowOpensItAndItsSaveButtonFollowsTheRecordNotABatch) {
    TLaunchTable table;
    RegisterCatalogueWindows(table);
    std::unique_ptr<QWidget> w(table.Create("AdjunctForm", nullptr));
    auto* launched = qobject_cast<TAdjunctForm*>(w.get());
    ASSERT_TRUE(launched);
    EXPECT_EQ(launched->Profile().Table, "QX_ENDPRODUCT_ADJUNCT_TABLE");
    EXPECT_EQ(launched->windowTitle(), "配件资料录入编辑窗口");
    w.reset();

    // 三个月 is not among the warranty phrases of the fixture, so the list must show the stored text
    // itself.
    Adjunct("J1", "A1", "电源一号", "三个月");
    OpenAdjuncts();
    EXPECT_EQ(adjuncts->SpeedButton1->text(), "配件图片资料");
    EXPECT_NE(adjuncts->button_save->text(), "批处理");
    // The warranty is in the list though no description names it.
    ASSERT_TRUE(adjuncts->Query->FindField("ADJUNCT_REPAIR_DATE"));
    EXPECT_EQ(adjuncts->Query->FieldByName("ADJUNCT_REPAIR_DATE")->AsString(), "三个月");
    EXPECT_FALSE(adjuncts->button_save->isEnabled());
    EXPECT_TRUE(adjuncts->Button_Other->isEnabled());
    // Editing: save comes on, "移动" goes off; the tool bar's save stores
    // the row and asks about no batch.
    adjuncts->Query->EditRecord();
    // A real change, so that the save below has something to write and the final query can find
    // it.
    adjuncts->Query->FieldByName("NOTE")->SetAsString("备用");
    EXPECT_TRUE(adjuncts->button_save->isEnabled());
    EXPECT_FALSE(adjuncts->Button_Other->isEnabled());
    rec->Clear();
    adjuncts->button_saveClick();
    EXPECT_FALSE(adjuncts->Query->Editing());
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Stored("J1", "NOTE"), "备用");
    // Empty list: the accessory texts.
    SelectNode(adjuncts->QXTreeView, "B");
    // No accessory was added under B, so both attachment buttons have no current record and answer
    // with a message each.
    rec->Clear();
    adjuncts->SpeedButton1Click();
    adjuncts->SpeedButton2Click();
    EXPECT_EQ(rec->Texts(), (QStringList{"没有配件记录,不能有配件图片资料", "没有配件记录,不能有配件电子文档"}));
}

// Two paths lead to the same pick list. The button needs just an open edit and replaces even a
// filled field, while Enter also requires the field to be empty or blank.
TEST_F(AdjunctList, TheWarrantyListOpensOnlyWhileEditingByTheButtonOrByEnterOnAnEmptyField) {
    Adjunct("J1", "A1", "电源一号");
    OpenAdjuncts();
    struct Case {
        const char* what;
        bool editing;
        const char* text;
        bool byEnter;
        bool opens;
    };
    const Case cases[] = {
        {"button while browsing", false, "", false, false},
        {"Enter while browsing", false, "", true, false},
        {"button on a filled field", true, "两年", false, true},
        {"Enter on an empty field", true, "", true, true},
        {"Enter on blanks only", true, "   ", true, true},
        {"Enter on a filled field", true, "两年", true, false},
    };
    InEditor([&](TEditAdjunctForm* e) {
        ASSERT_TRUE(e->QXDBComboEdit_REPAIR_DATE);
        EXPECT_EQ(e->Button_Print->text(), "配件类别");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Drops what the previous case left behind, so each case starts from browsing and F6
            // alone decides whether it edits.
            if (e->DataSet->Editing()) e->DataSet->CancelRecord();
            if (c.editing) {
                KeyTo(e, Qt::Key_F6);
                ASSERT_TRUE(e->DataSet->Editing());
                e->DataSet->FieldByName("ADJUNCT_REPAIR_DATE")->SetAsString(QString::fromUtf8(c.text));
            }
            // Reports back whether Enter should stay in the field. The button path doesn't receive
            // it, so it remains false there even when the list opens.
            bool keep = false;
            const bool came = PickListCame([&] {
                if (c.byEnter) e->WarrantySelect(keep);
                else e->WarrantyButtonClick();
            });
            EXPECT_EQ(came, c.opens);
            if (c.opens) {
                // The phrase picked replaces what was typed: in the third case 两年 becomes 一年.
                EXPECT_EQ(e->DataSet->FieldByName("ADJUNCT_REPAIR_DATE")->AsString(), "一年");
            }
            // Enter stays where it opened the list and moves on elsewhere.
            EXPECT_EQ(keep, c.opens && c.byEnter);
        }
        // The key itself reaches the field: Enter on a filled one moves on,
        // on an emptied one it brings the list.
        e->QXDBComboEdit_REPAIR_DATE->setFocus(Qt::OtherFocusReason);
        // The last case left the edit open with 两年 in the field, so this Enter meets a filled
        // field and the focus leaves it.
        KeyTo(e, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), e->QXDBComboEdit_REPAIR_DATE);
        e->DataSet->FieldByName("ADJUNCT_REPAIR_DATE")->SetAsString(QString());
        e->QXDBComboEdit_REPAIR_DATE->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(PickListCame([&] { KeyTo(e, Qt::Key_Return); }));
        // The pick list has just put 一年 in the field. Setting 两年 and saving with F8 makes the
        // final check tell the typed value from the picked one, and leaves InEditor nothing to
        // cancel.
        e->DataSet->FieldByName("ADJUNCT_REPAIR_DATE")->SetAsString("两年");
        KeyTo(e, Qt::Key_F8);
    });
    EXPECT_EQ(Stored("J1", "ADJUNCT_REPAIR_DATE"), "两年");
}

// The sale line holds its own copy of type and name, so it can show that neither the move nor the
// delete reaches into past sales.
TEST_F(AdjunctList, AMoveTouchesOnlyTheAccessoryAndADeleteTakesItsFilesDespiteSaleLines) {
    Adjunct("J1", "A1", "电源一号");
    Adjunct("J2", "B", "内存条");
    Exec("INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_TYPE_ID, ADJUNCT_NAME) "
         "VALUES ('S1', 1, 'A1', '电源一号')");
    Exec("INSERT INTO QX_ADJUNCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ADJUNCT_RECORD_ID, FILE_TITLE_NAME) VALUES "
         "('K1', 'J1', '说明.doc')");
    Exec("INSERT INTO QX_ADJUNCT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, ADJUNCT_RECORD_ID, PICTURE_TITLE_NAME) "
         "VALUES ('J9', 'J1', '外观.jpg')");
    // The stored files carry the ids of the attachment rows just added, K1 for the document and J9
    // for the picture.
    for (const char* id : {"K1", "J9"}) WriteStored(QString::fromLatin1(id));
    OpenAdjuncts();
    ASSERT_EQ(ColumnValues(adjuncts->Query, "ADJUNCT_NAME"), (QStringList{"内存条", "电源一号"}));
    // J1 is the second row, as the check above established; both the move and the delete act on
    // the current row.
    adjuncts->Query->Last();
    AnswerPicker(adjuncts.get(), "B");
    adjuncts->Button_Other->trigger();
    EXPECT_EQ(Stored("J1", "ADJUNCT_TYPE_ID"), "B");
    EXPECT_EQ(adjuncts->Query->FieldByName("ADJUNCT_TYPE_NAME")->AsString(), "内存");
    // The accessory is in B now, but the sale line keeps the type it was sold under.
    EXPECT_EQ(Get("SELECT ADJUNCT_TYPE_ID FROM QX_CLIENT_BUY_ADJUNCT_TABLE"), "A1");

    // Sold, deleted all the same, with its attachment rows and files.
    ASSERT_EQ(adjuncts->Query->FieldByName("ADJUNCT_NAME")->AsString(), "电源一号");
    rec->Clear();
    // The scripted yes answers the delete question; the texts checked next prove it was the single
    // one asked.
    rec->answers = {true};
    KeyTo(adjuncts.get(), Qt::Key_F7);
    EXPECT_EQ(rec->Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(Get("SELECT group_concat(ADJUNCT_RECORD_ID) FROM QX_ENDPRODUCT_ADJUNCT_TABLE"), "J2");
    // The two counts are joined as strings, so "00" means both attachment tables are empty.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_ADJUNCT_MASTER_FILE_TABLE") + Get("SELECT COUNT(*) FROM "
                                                                             "QX_ADJUNCT_MASTER_PICTURE_TABLE"),
              "00");
    EXPECT_TRUE(QDir(Store()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_BUY_ADJUNCT_TABLE"), "1");
}
