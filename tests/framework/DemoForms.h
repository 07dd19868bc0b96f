#pragma once

#include "FrameworkTestSupport.h"
#include "WindowTestSupport.h"

#include "framework/forms/QXDFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/QXMainUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QUuid>

// The four-column table the demonstration windows work on.
void CreateDemoTable(const QString& databaseName);
// Puts rows ("D1", "甲", 10) ... into the table.
void AddDemoRows(const QString& databaseName, int count);
// The statements that write the table's rows through the query.
void SetDemoStatements(TQXQuery* query, db::UpdateSql* update);

// A list window on the table: a grid and an edit of the name on Panel1.
class TDemoListForm : public TQXDForm {
    Q_OBJECT
public:
    explicit TDemoListForm(QWidget* owner = nullptr, bool withCaptions = true);

    TQXNDBGrid* DBGrid;
    TQXDBEdit* Edit_Name;

    void FormCreate() override;
    void FormShow() override;

private:
    bool m_withCaptions;
};

// The same window under another class, for a second module.
class TDemoOtherForm : public TDemoListForm {
    Q_OBJECT
public:
    using TDemoListForm::TDemoListForm;
};

// A main window with its child-window manager and a window menu at index 0,
// named after a fresh title so that parallel test runs keep apart.
class DemoMain {
public:
    DemoMain();
    QMainWindow window;
    QMenuBar* menu;
    QAction* windowMenu;
    TQXMain* main;
};

// Delivers the window notices posted so far.
void DeliverPosted();

#include "framework/forms/QXAnalyzeFormUnit.h"
#include "framework/forms/QXAppPopFormUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"

// The edit pop-up of the list window's query: the name on Panel1.
class TDemoEditForm : public TQXBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TDemoEditForm(QWidget* owner = nullptr);
    TQXDBEdit* Edit_Name;
};

// A picker over the table.
class TDemoPickForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TDemoPickForm(QWidget* owner = nullptr, bool withCaptions = false);
    void FormCreate() override;
    void FormShow() override;

private:
    bool m_withCaptions;
};

// A statistics window counting the table's rows.
class TDemoAnalyzeForm : public TQXAnalyzeForm {
    Q_OBJECT
public:
    explicit TDemoAnalyzeForm(QWidget* owner = nullptr, bool = false);
    void FormCreate() override;
    void button_analyzeClick() override { ++analyses; }
    int analyses = 0;
};

