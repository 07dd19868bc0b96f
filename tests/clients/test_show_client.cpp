/*
 * Opens the read-only client window on a record identifier and checks what it shows, that keys and
 * typing change nothing, and that its layout matches the edit window's for the same field rows.
 * Show builds the form, hands it the identifier and the caller's field dataset, and then shows it,
 * which loads the client and places the controls. The last tests leave the fixture's own window
 * aside and use the service functions that read or show a client and the query that lists its
 * fields.
 */
#include "ClientTestSupport.h"

#include "clients/ClientCaptionsUnit.h"
#include "clients/ClientQueryUnit.h"
#include "clients/ClientServices.h"
#include "clients/EditClientFormUnit.h"
#include "clients/ShowClientFormUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/QXBaseFormUnit.h"

#include "platform/db/DataSet.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Two regions, two clients and the field table; the view window made over
// the caller's field dataset.
class ViewWindow : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        RefreshToday();
        Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
             "('R1', 'G001', '华东', 1), ('R11', 'R1', '上海', 1), ('R2', 'G001', '华北', 2)");
        // A1 lies two levels deep, A2 one level, and A3 names a region that has no row, so the
        // band above the fields is tested with two names, one and none.
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, CLIENT_PHONE, "
             "TEXT_FIELD1, CLIENT_EMPLOYEE_NAME, CLIENT_ADD, TEXT_NOTE, CLIENT_OWE_MONEY) VALUES "
             "('A1', 'R11', 'K1', '甲公司', '021-1', '批发', '李四', '上海路1号', '按月结', 3800), "
             "('A2', 'R2', 'K2', '乙公司', '010-2', '零售', '王五', '北京路2号', '', 0), "
             "('A3', 'NO_ROW', 'K3', '丙公司', '', '', '', '', '', 0)");
        owner.resize(1000, 700);
        owner.show();
        fields.SetDatabaseName(t.Name());
        // The dataset is prepared but left closed, because one test checks that the window opens
        // it.
        fields.SetSQLText("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");
    }
    TShowClientForm* Show(const QString& id) {
        // A second call builds the new window first and then deletes the previous one, so a
        // pointer from an earlier call is no longer valid afterwards.
        view.reset(TForm::Create<TShowClientForm>(&owner));
        // Identifier and field query have to be in place before show(), which loads the record and
        // lays out the fields from them.
        view->ClientRecordId = id;
        view->FieldQuery = &fields;
        view->show();
        return view.get();
    }
    // The cast is unchecked, so the name must belong to an existing control that is a line edit.
    QString Text(const char* control) const {
        return static_cast<QLineEdit*>(view->FieldControl(QLatin1String(control)))->text();
    }
    // The slot is a QVariant so that tests can also store values such as "3.5" or an empty text in
    // FIELD_ORDER. The column and find type are plain Latin text, the caption is UTF-8.
    void AddRow(const char* column, const char* findType, const QVariant& slot, const char* caption) {
        Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_FIND_TYPE, FIELD_ORDER) "
             "VALUES (?, ?, ?, ?)",
             {QLatin1String(column), QString::fromUtf8(caption), QLatin1String(findType), slot});
    }

    QWidget owner;
    db::DataSet fields;
    // Deleted before owner and fields, which are declared above it, so neither the parent nor the
    // borrowed dataset goes away under an existing window.
    std::unique_ptr<TShowClientForm> view;
};

// isVisibleTo judges a control relative to its window, so the answer does not depend on whether
// the window itself is on screen.
bool ShownIn(QWidget* w, QWidget* window) { return w->isVisibleTo(window); }

}  // namespace

TEST_F(ViewWindow, ShowsOneClientReadOnlyWithPlainEditsAndTheRegionBand) {
    TShowClientForm* v = Show("A1");
    EXPECT_EQ(v->windowTitle(), "客户资料显示窗口");
    // The height is the sum of three bands, 32 + 191 + 72 = 295.
    EXPECT_EQ(v->size(), QSize(807, 32 + 191 + 72));
    EXPECT_EQ(v->pos().y(), 50);
    EXPECT_EQ(v->QXChild->RestoreTop, 160);
    // A1's region R11 lies under R1, so the band joins 华东 and 上海. The top node's own name is not
    // part of it.
    EXPECT_EQ(v->Label_Region->Caption(), "客户区域: 华东上海");
    EXPECT_EQ(v->Label_Region->width(), 777);
    EXPECT_EQ(Text("QXDBEdit_CLIENT_NAME"), "甲公司");
    // The control keeps the combo name that the edit window uses, though it is a plain edit here.
    // Shared names are what let both windows be compared control by control.
    EXPECT_EQ(Text("QXDBComboEdit_TEXT_FIELD1"), "批发");
    EXPECT_EQ(Text("QXDBComboEdit_CLIENT_EMPLOYEE_NAME"), "李四");
    EXPECT_EQ(Text("QXDBEdit_CLIENT_OWE_MONEY"), "3800");
    // No button edit anywhere: plain edits only, none writable.
    for (QWidget* w : v->Panel1->findChildren<QWidget*>()) {
        EXPECT_EQ(qobject_cast<TQXDBComboEdit*>(w), nullptr) << w->objectName().toStdString();
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            EXPECT_TRUE(e->isReadOnly()) << w->objectName().toStdString();
        }
    }
    EXPECT_EQ(v->FieldControl("QXDBEdit_CLIENT_KICKBACK_MONEY")->y(), 162);
    EXPECT_EQ(v->SlotLabel(23)->y(), 166);
    // Only closing is on view.
    QStringList shown;
    // The panel may hold further buttons that are hidden, so the texts are collected from those on
    // view.
    for (QPushButton* b : v->Panel2->findChildren<QPushButton*>())
        if (ShownIn(b, v)) shown << b->text();
    EXPECT_EQ(shown, QStringList{"关闭[F12]"});
    // The button is centred: (807 - 76) / 2 = 365.5, rounded to 366.
    EXPECT_EQ(v->button_close->geometry(), QRect(366, 26, 76, 27));
}

TEST_F(ViewWindow, KeysFindNothingToDoAndTypingIsRefused) {
    TShowClientForm* v = Show("A1");
    // F12 is left out because it closes the window.
    for (int key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11}) {
        KeyTo(v, key);
        // Browse means that the key started neither an insert nor an edit. The next check makes
        // sure that no dialog came up either.
        EXPECT_EQ(v->QyMaster->State(), db::DataSetState::Browse) << key;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << key;
    }
    auto* name = static_cast<QLineEdit*>(v->FieldControl("QXDBEdit_CLIENT_NAME"));
    name->setFocus();
    QTest::keyClicks(name, "xyz");
    TypeText(name, "改");
    EXPECT_EQ(name->text(), "甲公司");
    // Read from the table as well, since an unchanged edit does not prove that nothing was stored.
    EXPECT_EQ(Get("SELECT CLIENT_NAME FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'A1'"), "甲公司");
    EXPECT_TRUE(rec->entries.isEmpty());
    // The close box closes it: nothing is ever being edited.
    v->close();
    EXPECT_FALSE(v->isVisible());
}

TEST_F(ViewWindow, TwoWindowsForTwoClientsAndTheCallersFieldQueryLeftOpen) {
    ASSERT_FALSE(fields.Active());
    Show("A1");
    EXPECT_TRUE(fields.Active());  // opened for the caller
    EXPECT_EQ(Text("QXDBEdit_CLIENT_ID"), "K1");
    // Closing the window must not close the field query, even though the window opened it, because
    // it belongs to the caller.
    view->close();
    EXPECT_TRUE(fields.Active());
    TShowClientForm* second = Show("A2");
    EXPECT_EQ(Text("QXDBEdit_CLIENT_ID"), "K2");
    EXPECT_EQ(Text("QXDBEdit_CLIENT_ADD"), "北京路2号");
    EXPECT_EQ(second->Label_Region->Caption(), "客户区域: 华北");
    // A region identifier without a region row: the band alone.
    Show("A3");
    // Showing A3 has deleted the window behind second, so the current one is reached through view.
    EXPECT_EQ(view->Label_Region->Caption(), "客户区域: ");
    EXPECT_EQ(Text("QXDBEdit_CLIENT_NAME"), "丙公司");
}

TEST_F(ViewWindow, AnIdentifierThatFindsNoClientShowsTheLayoutEmpty) {
    // The list has an empty identifier, an unknown one, one of 17 characters, and one that would
    // match every client if it were pasted into the statement instead of being bound as a value.
    for (const char* id : {"", "NOPE", "A1234567890123456", "A1' OR '1'='1"}) {
        SCOPED_TRACE(id);
        TShowClientForm* v = Show(QString::fromUtf8(id));
        EXPECT_TRUE(v->QyMaster->Active());
        EXPECT_TRUE(v->QyMaster->IsEmpty());
        EXPECT_EQ(v->Label_Region->Caption(), "客户区域: ");
        EXPECT_EQ(Text("QXDBEdit_CLIENT_ID"), "");
        // Captions come from the field layout and not from the record, so they stay when no client
        // is found.
        EXPECT_EQ(v->SlotLabel(9)->text(), "客户地址");
        EXPECT_TRUE(rec->entries.isEmpty());
    }
}

TEST_F(ViewWindow, OneConfigurationLaysOutAlikeInTheEditAndTheViewWindow) {
    // Four usable rows with three find types. Their slots, 10, 12, 13 and 17, leave gaps, which
    // brings the widening of fields over empty slots into the comparison.
    AddRow("DATE_FIELD1", "D", 10, "生日");
    AddRow("NUMBER_FIELD1", "T", 12, "数量");
    AddRow("TEXT_FIELD2", "DT", 13, "等级");
    AddRow("TEXT_FIELD3", "T", 17, "备用");
    // Bad rows that both windows pass over alike.
    AddRow("TEXT_FIELD5", "T", "3.5", "半");
    AddRow("TEXT_FIELD6", "T", "-1", "负");
    AddRow("TEXT_FIELD7", "T", "", "空");
    AddRow("TEXT_FIELD8", "dt", 14, "小写");
    AddRow("NO_SUCH_COLUMN", "T", 15, "无");
    AddRow("TEXT_FIELD9", "T", 16, "未定义");
    // The edit window works on a dataset given to it, while the view window reads its own, so one
    // has to be set up and opened for the same client. It is declared before the edit window and
    // so outlives it.
    TQXQuery clients(&owner);
    db::UpdateSql update;
    SetupQueryFromRunContext(&clients, true);
    SetClientStatements(&clients, &update);
    clients.SetSQLText("SELECT * FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'A1'");
    clients.OpenQuery();
    fields.Open();
    std::unique_ptr<TEditClientForm> edit(TForm::Create<TEditClientForm>(&owner));
    edit->DataSet = &clients;
    edit->FieldsQuery = &fields;
    edit->show();
    TShowClientForm* v = Show("A1");

    int compared = 0;
    // Goes by the edit window's own list of placed controls, so a control added there is compared
    // without a change here.
    for (const SlotLayout::TControlPlace& c : edit->Layout().Controls) {
        QWidget* e = edit->FieldControl(c.Control);
        QWidget* w = v->FieldControl(c.Control);
        ASSERT_TRUE(w) << c.Control.toStdString();
        QRect expected = e->geometry();
        // The money fields sit at their own height in the view window. moveTop shifts the expected
        // rectangle without resizing it, so left edge, width and height are still compared.
        if (c.Control.endsWith("_MONEY")) expected.moveTop(162);
        EXPECT_EQ(w->geometry(), expected) << c.Control.toStdString();
        EXPECT_EQ(ShownIn(w, v), ShownIn(e, edit.get())) << c.Control.toStdString();
        EXPECT_EQ(w->focusPolicy(), e->focusPolicy()) << c.Control.toStdString();
        ++compared;
    }
    // Makes sure the loop compared something; an empty layout would otherwise pass.
    EXPECT_GT(compared, 20);
    for (int i = 1; i <= 26; ++i) {
        QLabel* a = edit->SlotLabel(i);
        QLabel* b = v->SlotLabel(i);
        QRect expected = a->geometry();
        // Labels 23 to 26 belong to the money row and stand at 166, four pixels below the tops of
        // their fields at 162.
        if (i > 22) expected.moveTop(166);
        EXPECT_EQ(b->text(), a->text()) << i;
        EXPECT_EQ(b->geometry(), expected) << i;
        EXPECT_EQ(ShownIn(b, v), ShownIn(a, edit.get())) << i;
    }
    // What this configuration gives: the lower-case find type and the
    // unknown column place nothing, the fractional, negative and empty
    // slots leave their controls bound but out of view.
    EXPECT_FALSE(ShownIn(v->FieldControl("QXDBComboEdit_TEXT_FIELD8"), v));
    EXPECT_FALSE(ShownIn(v->SlotLabel(14), v));
    EXPECT_FALSE(ShownIn(v->SlotLabel(16), v));  // captioned "未定义"
    for (const char* parked : {"QXDBEdit_TEXT_FIELD5", "QXDBEdit_TEXT_FIELD6", "QXDBEdit_TEXT_FIELD7"}) {
        EXPECT_FALSE(ShownIn(v->FieldControl(parked), v)) << parked;
        // A field out of view must not take the focus either, or the Tab key would stop at a
        // control the user cannot see.
        EXPECT_EQ(v->FieldControl(parked)->focusPolicy(), Qt::NoFocus) << parked;
    }
    EXPECT_EQ(v->FieldControl("QXDBEdit_TEXT_FIELD3")->width(), 738);
    // Slots 14 to 16 count as empty (nothing placed, "未定义"): widened over.
    EXPECT_EQ(v->FieldControl("QXDBComboEdit_TEXT_FIELD2")->width(), 738);
}

TEST_F(ViewWindow, OtherModulesOpenItThroughTheServicesHeader) {
    fields.Open();
    // Queued before ShowClientRecord, which returns once its window is closed. F12 at the end of
    // the handler closes it and lets the call go on.
    auto seen = WhenModal([](QWidget* w) {
        auto* v = qobject_cast<TShowClientForm*>(w);
        ASSERT_TRUE(v);
        EXPECT_EQ(static_cast<QLineEdit*>(v->FieldControl("QXDBEdit_CLIENT_NAME"))->text(), "乙公司");
        KeyTo(v, Qt::Key_F12);
    });
    ShowClientRecord(&owner, "A2", &fields);
    EXPECT_TRUE(*seen);
    EXPECT_TRUE(fields.Active());
}

// The client of a record by its identifier, as other windows read it; a
// quote in the identifier is a value, a gone client reads as not found.
TEST_F(ViewWindow, TheClientNumberAndNameAreReadByRecordId) {
    // A doubled quote inside an SQL literal stands for one, so the stored values are A'4, K'4 and
    // 丁'公司.
    Exec(
        "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
        "('A''4', 'R1', 'K''4', '丁''公司')");
    const struct {
        const char* id;
        bool found;
        const char* number;
        const char* name;
    } cases[] = {{"A1", true, "K1", "甲公司"},
                 {"A'4", true, "K'4", "丁'公司"},
                 {"GONE", false, "", ""},
                 {"A1' OR '1'='1", false, "", ""},
                 {"", false, "", ""}};
    for (const auto& c : cases) {
        // The database is passed by name, as there is no window or open dataset to take it from.
        const TClientNumberName got = ReadClientNumberName(QString::fromUtf8(c.id), t.Name());
        EXPECT_EQ(got.Found, c.found) << c.id;
        // For a client that is not found, number and name are empty as well, so callers can show
        // them without looking at Found.
        EXPECT_EQ(got.ClientId, QString::fromUtf8(c.number)) << c.id;
        EXPECT_EQ(got.ClientName, QString::fromUtf8(c.name)) << c.id;
    }
}

// The one client-field query: the view's text, ordered by FIELD_ORDER.
TEST_F(ViewWindow, TheClientFieldQueryListsTheFieldsInTheirOrder) {
    // Removes whatever rows the test database came with, so that exactly the two added below are
    // listed.
    Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE");
    // Inserted in reverse, slot 2 before slot 1, so the order read back can come from FIELD_ORDER
    // and not from the insertion.
    AddRow("CLIENT_NAME", "C", 2, "单位名称");
    AddRow("CLIENT_ID", "C", 1, "单位编号");
    db::DataSet query;
    ClientCaptions::PrepareFieldQuery(query, t.Name());
    // Compared to the letter, including the double blanks. This is also the text the fixture gives
    // its own field dataset.
    EXPECT_EQ(query.SQLText(), "SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");
    query.Open();
    // The query has to be opened first, since preparing it just sets the database and the text.
    // Each row becomes a pair of column name and caption.
    const ClientCaptions::TFieldRows rows = ClientCaptions::ReadFieldRows(&query);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], qMakePair(QStringLiteral("CLIENT_ID"), QStringLiteral("单位编号")));
    EXPECT_EQ(rows[1], qMakePair(QStringLiteral("CLIENT_NAME"), QStringLiteral("单位名称")));
}
