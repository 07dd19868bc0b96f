/*
 * Runs the client chooser through its modal life and checks the list, its order, its columns and
 * its buttons. Show opens the form on the field table, and a timer queued beforehand answers the
 * search window that comes up first. WhenTop then waits until the chooser is the active modal
 * window, runs the test's own checks and closes it if they have not. The form and its field
 * dataset are kept after Show returns, so tests can still read the chosen row, sort text and
 * columns.
 */
#include "ClientTestSupport.h"
#include "ClientWindowSupport.h"

#include "clients/ClientServices.h"
#include "clients/EditClientFormUnit.h"
#include "clients/SelectClientFormUnit.h"
#include "core/SettingTablesUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

enum class TFind { Cancel, AllData, Name };

// The clients are added out of number order: K1 is 0002, K2 is 0001 and K3 has the text CLIENT_ID
// as its number. Sorted by number they read 甲公司, 乙公司, 丙公司, which differs from the order of
// insertion, so a missing sort shows up.
class ClientChooser : public ClientWindowTest {
protected:
    ClientChooser() {
        AddRegion("A", "G001", "东区", 1);
        AddClient("K1", "A", "0002", "乙公司", 5);
        AddClient("K2", "A", "0001", "甲公司");
        AddClient("K3", "A", "CLIENT_ID", "丙公司");
    }
    // The form holds a plain pointer to the field dataset, so it is destroyed before anything
    // else.
    ~ClientChooser() override { form.reset(); }
    // Opens the chooser modally: the first search answered by `find` (a
    // name like "甲"), the order question (if any) by `option`; `inside`
    // runs while it is open.
    int Show(TFind find, int option = -1, const std::function<void()>& inside = {}, TOffered* seen = nullptr) {
        // Each call gets its own dataset and form, so settings and field rows changed between two
        // calls take effect in the next one.
        fields = std::make_unique<db::DataSet>();
        fields->SetDatabaseName(t.Name());
        fields->SetSQLText("SELECT * FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");
        fields->Open();
        form.reset(TForm::Create<TSelectClientForm>());
        form->FieldTable = fields.get();
        // Queued before ShowModal, which blocks, so it fires inside the chooser's own event loop.
        // The handler copies its arguments because it outlives this statement.
        QTimer::singleShot(0, [=, this] {
            TQXFindForm* f = form->FindFormDialog->Window();
            (void)QTest::qWaitForWindowExposed(f);
            // The order question follows the search, so its answer has to be waiting before a
            // search button is clicked. With the default of -1 nothing is queued.
            if (option >= 0) AnswerChoice(option, seen);
            WhenTop(inside, 400);
            if (find == TFind::Cancel) {
                f->CloseButton->click();
                return;
            }
            if (find == TFind::AllData) {
                f->AllDataButton->click();
                return;
            }
            // The condition is picked by the texts on view, so a change to the caption 客户名称 or the
            // comparison 相似 has to be made here too.
            f->ComboBox1->setCurrentIndex(f->ComboBox1->findText("客户名称"));
            f->ComboBox2->setCurrentIndex(f->ComboBox2->findText("相似"));
            f->TextEdit->setText("甲");
            f->DownButton->click();
            f->SureButton->click();
        });
        return form->ShowModal();
    }
    // Runs `inside` once the chooser is the modal window again, then
    // closes it.
    void WhenTop(const std::function<void()>& inside, int tries) {
        // Looks every 5 ms and starts itself again while another window is modal; 400 tries make a
        // limit of about two seconds. The form is the timer's context object, so destroying it
        // also drops a pending look.
        QTimer::singleShot(5, form.get(), [=, this] {
            if (QApplication::activeModalWidget() != form.get()) {
                if (tries > 0) WhenTop(inside, tries - 1);
                else ADD_FAILURE() << "the chooser never came back";
                return;
            }
            if (inside) inside();
            // A check that has already pressed 确定 keeps its result. Otherwise the chooser is
            // closed here, because ShowModal would not return on its own, and the result is
            // mrCancel.
            if (form->Modal() && form->ModalResult() == mrNone) form->button_close->click();
        });
    }
    QStringList Names() { return ColumnValues(form->Query, "CLIENT_NAME"); }
    // Clears the mark on every field first, so the given list is the complete set of sortable
    // columns and an empty list means none. It updates existing rows, so the field table has to be
    // seeded before.
    void Sortable(const QStringList& columns) {
        Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_ORDER_TYPE = ''");
        for (const QString& c : columns)
            Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_ORDER_TYPE = '是' WHERE FIELD_NAME = ?", {c});
    }

    // Owned here and borrowed by the form through FieldTable. It is declared before the form so
    // that it also outlives it in member destruction.
    std::unique_ptr<db::DataSet> fields;
    std::unique_ptr<TSelectClientForm> form;
};

}  // namespace

TEST_F(ClientChooser, TheFirstSearchDecidesTheListAndACancelledOneListsNoClient) {
    ASSERT_TRUE(ClientFields::SeedDefaultRows(t.Name()));
    Sortable({});
    // Cancelled: not even the client numbered "CLIENT_ID" is listed, and
    // 确定 refuses.
    EXPECT_EQ(Show(TFind::Cancel, -1, [this] {
                  // A cancelled search still opens the query; it is the condition that lets no row
                  // through.
                  EXPECT_TRUE(form->Query->Active());
                  EXPECT_TRUE(Names().isEmpty());
                  form->button_Ok->click();
                  // Still modal proves that 确定 refused. WhenTop then closes the window, which
                  // gives the mrCancel expected below.
                  EXPECT_TRUE(form->Modal());
              }),
              mrCancel);
    EXPECT_EQ(rec->Texts(), QStringList{"必须选择一个记录"});
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：");

    // All data: every client by number; 确定 closes with the row.
    rec->Clear();
    EXPECT_EQ(Show(TFind::AllData, -1, [this] {
                  EXPECT_EQ(Names(), (QStringList{"甲公司", "乙公司", "丙公司"}));
                  EXPECT_TRUE(form->SearchCondition().empty());
                  EXPECT_EQ(form->SortText(), " ORDER BY CLIENT_ID");
                  // The first row by number is 0001, which is K2, and that is the record expected
                  // after closing.
                  form->Query->First();
                  form->button_Ok->click();
              }),
              mrOk);
    // The dataset stays open and on its row after the window has closed, which is how a caller
    // learns the chosen client.
    EXPECT_EQ(form->Query->FieldByName("CLIENT_RECORD_ID")->AsString(), "K2");

    // A condition narrows the list and shows in the header.
    EXPECT_EQ(Show(TFind::Name, -1, [this] {
                  EXPECT_EQ(Names(), QStringList{"甲公司"});
                  EXPECT_TRUE(form->Label_Condition->text().contains("甲"));
              }),
              mrCancel);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ClientChooser, TheOrderIsAskedOnlyWhenTwoColumnsCanBeChosen) {
    ASSERT_TRUE(ClientFields::SeedDefaultRows(t.Name()));
    Sortable({"CLIENT_NAME"});
    // One sortable column: no question, by number.
    EXPECT_EQ(Show(TFind::AllData, -1, [this] {
                  EXPECT_EQ(form->SortText(), " ORDER BY CLIENT_ID");
                  EXPECT_EQ(Names(), (QStringList{"甲公司", "乙公司", "丙公司"}));
              }),
              mrCancel);
    Sortable({"CLIENT_ID", "CLIENT_NAME"});
    TOffered seen;
    // Option 2 picks the second of the two entries, 按客户名称排序, and the sort text follows it.
    EXPECT_EQ(Show(TFind::AllData, 2, [this] {
                  EXPECT_EQ(form->SortText(), " ORDER BY CLIENT_NAME");
              }, &seen),
              mrCancel);
    EXPECT_EQ(seen.caption, "排序方式选择");
    EXPECT_EQ(seen.items, (QStringList{"按客户编号排序", "按客户名称排序"}));
}

// The field table is deliberately not seeded here, so captions, order and columns must come from
// the built-in defaults.
TEST_F(ClientChooser, AnEmptyFieldTableGivesTheTenDefaultColumns) {
    Show(TFind::AllData, -1, [this] {
        EXPECT_EQ(ShownCaptions(form->DBGrid).mid(0, 10),
                  (QStringList{"客户编号", "客户名称", "客户区域", "客户类别", "往来日期", "联系电话", "联系人员", "邮编",
                               "客户地址", "备注"}));
        // The number column carries the label of the footer and the name column beside it the
        // count, here 3 for the three clients.
        EXPECT_EQ(form->DBGrid->FooterText(form->DBGrid->ColumnOf("CLIENT_ID")), "合计:");
        EXPECT_EQ(form->DBGrid->FooterText(form->DBGrid->ColumnOf("CLIENT_NAME")), "3");
        form->Query->First();
        EXPECT_EQ(form->Query->FieldByName("CLIENT_REGION_NAME")->AsString(), "东区");
    });
    EXPECT_TRUE(form->Columns().SortCaptions.isEmpty());
    // The default captions also reach RunContext, not just this grid.
    EXPECT_EQ(RunContext.ClientCaptions.value("TEXT_FIELD3"), "联系人员");
    EXPECT_EQ(RunContext.ClientCaptions.value("DATE_FIELD1"), "往来日期");
}

// 新增 and 编辑 open the client edit window on the chooser's own dataset;
// 删除 runs the client delete: refused for a client with sales, done for
// one without.
TEST_F(ClientChooser, AddEditAndDeleteWorkOnTheChoosersClients) {
    // One sale for K1 and none for K2 is the whole difference between the refused and the
    // completed delete.
    Exec("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES ('B1', 'K1')");
    QStringList opened;
    Show(TFind::AllData, -1, [&] {
        for (QPushButton* b : {form->button_add, form->button_edit, form->button_delete})
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        for (int key : {Qt::Key_F5, Qt::Key_F6}) {
            // Queued before the key is sent, since the edit window opened by the key is modal. If
            // no edit window comes up, nothing is added to opened and the comparison after Show
            // fails.
            QTimer::singleShot(0, [&] {
                auto* edit = qobject_cast<TEditClientForm*>(QApplication::activeModalWidget());
                if (!edit) return;
                opened << QString::number(int(edit->DataSet->State())) + " " +
                              (edit->DataSet == form->Query ? "chooser" : "other");
                // The edit window works on the chooser's own dataset, so the pending insert or
                // edit is dropped before closing. Otherwise the next key would find a record still
                // being edited.
                if (edit->DataSet->Editing()) edit->DataSet->CancelRecord();
                edit->close();
            });
            KeyTo(form.get(), key);
        }
        // 乙公司 has a sale: refused, nothing gone.
        ASSERT_TRUE(form->Query->Locate({"CLIENT_RECORD_ID"}, {QString("K1")}));
        rec->Clear();
        rec->answers = {true};
        KeyTo(form.get(), Qt::Key_F7);
        // The refusal is the second message, after the question that the scripted answer confirms.
        // value(1) gives an empty text instead of failing when there is no second message.
        EXPECT_EQ(rec->Texts().value(1), "有该客户购买的产品记录，该客户不能删除");
        ASSERT_TRUE(form->Query->Locate({"CLIENT_RECORD_ID"}, {QString("K2")}));
        rec->answers = {true};
        KeyTo(form.get(), Qt::Key_F7);
    });
    EXPECT_EQ(opened, (QStringList{QString::number(int(db::DataSetState::Insert)) + " chooser",
                                   QString::number(int(db::DataSetState::Edit)) + " chooser"}));
    // Counted in the table rather than the chooser's dataset, so the check is on what was really
    // stored.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K1'"), "1");
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K2'"), "0");
}

TEST_F(ClientChooser, NewClientsGetSIdentifiersAndNumbersOnlyWithNumbering) {
    QStringList numbered;
    for (const char* numbering : {"否", "是"}) {
        SetSetting("客户资料编号", numbering);
        Show(TFind::AllData, -1, [&] {
            // Appending is enough to have the identifier, creator, date and number filled in; no
            // edit window is involved.
            form->Query->AppendRecord();
            const QString id = form->Query->FieldByName("CLIENT_RECORD_ID")->AsString();
            // The nine given characters contain 261102, the date also expected in CREATE_DATE, and
            // four more make up the length of 13.
            EXPECT_TRUE(id.startsWith("S26110209") && id.size() == 13) << id.toStdString();
            EXPECT_EQ(form->Query->FieldByName("CREATE_NAME")->AsString(), "张三");
            EXPECT_EQ(form->Query->FieldByName("CREATE_DATE")->AsString(), "2026-11-02");
            numbered << form->Query->FieldByName("CLIENT_ID")->AsString();
            // The new record is dropped, so both rounds start from the same three clients.
            form->Query->CancelRecord();
        });
    }
    ASSERT_EQ(numbered.size(), 2);
    EXPECT_EQ(numbered[0], "");
    EXPECT_EQ(numbered[1].size(), 10) << numbered[1].toStdString();
}

TEST_F(ClientChooser, OwingClientsArePinkAndAttachmentsWaitForTheirOpeners) {
    Show(TFind::AllData, -1, [this] {
        EXPECT_FALSE(form->Button_File->isEnabled());
        EXPECT_FALSE(form->Button_Picture->isEnabled());
        TQXNDBGrid* grid = form->DBGrid;
        // Moves the current cell to the third row, so its highlight cannot colour the first two
        // rows, which are measured. This has to happen before the picture is taken.
        grid->setCurrentIndex(grid->model()->index(2, grid->ColumnOf("CLIENT_NAME")));
        const QImage img = grid->viewport()->grab().toImage();
        auto background = [&](int row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, grid->ColumnOf("CLIENT_ID")));
            // Samples two pixels in from the top right corner, to stay clear of the grid lines and
            // of the cell's text.
            return img.pixelColor(cell.right() - 2, cell.top() + 2);
        };
        EXPECT_NE(background(0), QColor(255, 215, 215));
        EXPECT_EQ(background(1), QColor(255, 215, 215));  // 乙公司 owes 5
    });
    QStringList opened;
    // The registration outlasts each chooser and its handler refers to the local list, so it is
    // taken back at the end of the test. The next chooser opened finds its picture button enabled.
    RegisterClientRecordOpener(TClientRecordKind::Pictures,
                               [&](const TClientRecordCall& call) { opened << call.RecordId + " " + call.ClientName; });
    // The cancelled search lists nobody, so the button is enabled but has no client to pass on. It
    // answers with a message and the opener is not called.
    Show(TFind::Cancel, -1, [this] {
        EXPECT_TRUE(form->Button_Picture->isEnabled());
        EXPECT_FALSE(form->Button_File->isEnabled());
        form->Button_Picture->click();
    });
    EXPECT_EQ(rec->Texts(), QStringList{"没有客户记录,不能客户图片资料"});
    Show(TFind::Name, -1, [this] { form->Button_Picture->click(); });
    EXPECT_EQ(opened, QStringList{"K2 甲公司"});
    RegisterClientRecordOpener(TClientRecordKind::Pictures, nullptr);
}
