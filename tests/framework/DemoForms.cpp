/*
 * Builds a small demo table and the windows that tests open on it. A test creates the table and
 * its rows first, because the list and pick windows run their SELECT as soon as they are shown.
 * Those two windows share one set of statements, installed in FormCreate and used by OpenQuery in
 * FormShow, so creation must come before showing. The name edits bind to the data source of their
 * own window rather than to the query.
 */
#include "DemoForms.h"

#include <QMenu>
#include <QVBoxLayout>

void CreateDemoTable(const QString& databaseName) {
    ASSERT_TRUE(QXFun::ExecSql(databaseName, "CREATE TABLE DEMO_TABLE (DEMO_ID VARCHAR(16) PRIMARY KEY, DEMO_NAME "
                                             "VARCHAR(20), DEMO_MONEY REAL, STATUS VARCHAR(6))"));
}

// Names repeat after five rows: i = 6 gives ("D6", "甲", 60.0). Numbering restarts at D1 on each
// call, so a second call on a filled table breaks the primary key. A failed ASSERT_TRUE leaves
// only this function, and the calling test runs on.
void AddDemoRows(const QString& databaseName, int count) {
    const QStringList names{"甲", "乙", "丙", "丁", "戊"};
    for (int i = 1; i <= count; ++i)
        ASSERT_TRUE(QXFun::ExecSql(databaseName, "INSERT INTO DEMO_TABLE VALUES (?, ?, ?, '未审核')",
                                   {QStringLiteral("D%1").arg(i), names[(i - 1) % names.size()], i * 10.0}));
}

void SetDemoStatements(TQXQuery* query, db::UpdateSql* update) {
    query->SetTableName("DEMO_TABLE");
    // DEMO_ID sorts as text, so with ten or more rows D10 comes before D2.
    query->SetSQLText("SELECT * FROM DEMO_TABLE ORDER BY DEMO_ID");
    // The key itself can be edited, so the row is found by its old value and not by the new
    // :DEMO_ID.
    update->ModifySQL = {"update DEMO_TABLE set DEMO_ID = :DEMO_ID, DEMO_NAME = :DEMO_NAME, DEMO_MONEY = :DEMO_MONEY,",
                         "STATUS = :STATUS where DEMO_ID = :OLD_DEMO_ID"};
    update->InsertSQL = {"insert into DEMO_TABLE (DEMO_ID, DEMO_NAME, DEMO_MONEY, STATUS)",
                         "values (:DEMO_ID, :DEMO_NAME, :DEMO_MONEY, :STATUS)"};
    update->DeleteSQL = {"delete from DEMO_TABLE where DEMO_ID = :OLD_DEMO_ID"};
    TInsertDataArray rules(2);
    rules[0].FieldName = "DEMO_ID";
    rules[0].Kind = "T";
    rules[0].Prefix = "S";
    rules[1].FieldName = "STATUS";
    rules[1].Kind = "A";
    rules[1].Value = "未审核";
    query->SetInsertData(rules);
}

TDemoListForm::TDemoListForm(QWidget* owner, bool withCaptions) : TQXDForm(owner), m_withCaptions(withCaptions) {
    setObjectName("DemoListForm");
    resize(600, 400);
    auto* l = new QVBoxLayout(Panel1);
    Edit_Name = new TQXDBEdit(Panel1);
    Edit_Name->setObjectName("Edit_Name");
    Edit_Name->setDataSource(DS);
    Edit_Name->setDataField("DEMO_NAME");
    l->addWidget(Edit_Name);
    DBGrid = new TQXNDBGrid(Panel1);
    DBGrid->setObjectName("DBGrid");
    DBGrid->SetDataSource(DS);
    l->addWidget(DBGrid);
    Query->DBNGride = DBGrid;
}

void TDemoListForm::FormCreate() {
    // Set ahead of the base FormCreate, which therefore runs with the captions in place;
    // TDemoPickForm sets its own afterwards.
    if (m_withCaptions) {
        GroupCaption = "客户服务管理";
        ProgramCaption = "客户资料录入编辑";
    }
    TQXDForm::FormCreate();
    SetDemoStatements(Query, UpdateSQL1);
}

void TDemoListForm::FormShow() {
    TQXDForm::FormShow();
    Query->OpenQuery();
}

DemoMain::DemoMain() {
    window.setWindowTitle("demo " + QUuid::createUuid().toString());
    window.resize(1000, 700);
    menu = window.menuBar();
    // Has to be the first menu added, since MainMenuIndex 0 below refers to it.
    windowMenu = menu->addMenu(" ")->menuAction();
    windowMenu->setVisible(false);
    main = new TQXMain(&window);
    main->MainMenu = menu;
    main->MainMenuIndex = 0;
    main->DataBaseName = kDatabaseName;
    // ASSERT_TRUE contains a return that a constructor can't compile, so a failed start is
    // recorded and construction completes.
    EXPECT_TRUE(main->Start());
}

void DeliverPosted() {
    QCoreApplication::sendPostedEvents();
    // Deferred deletes are asked for by type because the plain call above can leave them queued
    // when no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}


TDemoEditForm::TDemoEditForm(QWidget* owner) : TQXBasePopEditShowForm(owner) {
    setObjectName("DemoEditForm");
    auto* l = new QVBoxLayout(Panel1);
    Edit_Name = new TQXDBEdit(Panel1);
    Edit_Name->setObjectName("Edit_Name");
    Edit_Name->setDataSource(DS);
    Edit_Name->setDataField("DEMO_NAME");
    l->addWidget(Edit_Name);
}

TDemoPickForm::TDemoPickForm(QWidget* owner, bool withCaptions) : TQXAppPopForm(owner), m_withCaptions(withCaptions) {
    setObjectName("DemoPickForm");
    resize(500, 300);
}

void TDemoPickForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    if (m_withCaptions) {
        GroupCaption = "客户服务管理";
        ProgramCaption = "客户资料录入编辑";
    }
    SetDemoStatements(Query, UpdateSQL1);
}

void TDemoPickForm::FormShow() {
    TQXAppPopForm::FormShow();
    Query->OpenQuery();
}

// The unnamed bool is ignored; it keeps the (owner, flag) signature of the list and pick windows.
TDemoAnalyzeForm::TDemoAnalyzeForm(QWidget* owner, bool) : TQXAnalyzeForm(owner) { setObjectName("DemoAnalyzeForm"); }

void TDemoAnalyzeForm::FormCreate() {
    GroupCaption = "数据统计报表";
    ProgramCaption = "产品销售数据统计报表";
    TQXAnalyzeForm::FormCreate();
    // COUNT(*) yields one row even for an empty table, with N = 0.
    Query->SetSQLText("SELECT COUNT(*) AS N FROM DEMO_TABLE");
}

