/*
 * Builds the common frame of an analysis window: a tool bar, a hidden panel and a query joined to
 * a data source. The constructor creates the buttons, hands some of them to the data source and
 * connects their clicks to handlers. The user's rights are applied later, in FormShow, because
 * they are looked up for the window's group, program and user. Function keys press the same
 * buttons as the mouse, so both ways end in the same handlers.
 */
#include "QXAnalyzeFormUnit.h"

#include "QXAppUnit.h"

#include <QAction>
#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

// The order matters: the buttons must exist before they are given to DS and put in the handler
// table, and Query before DS is attached to it.
TQXAnalyzeForm::TQXAnalyzeForm(QWidget* owner) : TQXBaseForm(owner), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    ToolBar1 = AddCoolBar(this, m_layout, CoolBar1);
    Button_New = AddToolButton(ToolBar1, QStringLiteral("Button_New"), QStringLiteral("新"), 0, false);
    button_analyze = AddToolButton(ToolBar1, QStringLiteral("button_analyze"), QStringLiteral("统计F5"));
    button_find = AddToolButton(ToolBar1, QStringLiteral("button_find"), QStringLiteral("查找F10"));
    button_First = AddToolButton(ToolBar1, QStringLiteral("button_First"), QStringLiteral("头一条"));
    button_Prior = AddToolButton(ToolBar1, QStringLiteral("button_Prior"), QStringLiteral("前一条 "));
    button_next = AddToolButton(ToolBar1, QStringLiteral("button_next"), QStringLiteral("下一条"));
    button_Last = AddToolButton(ToolBar1, QStringLiteral("button_Last"), QStringLiteral("末一条"));
    button_print = AddToolButton(ToolBar1, QStringLiteral("button_print"), QStringLiteral("打印F11"), 1);
    button_close = AddToolButton(ToolBar1, QStringLiteral("button_close"), QStringLiteral("关闭F12"));
    button_Other = AddToolButton(ToolBar1, QStringLiteral("button_Other"), QStringLiteral("其他"), 0, false);
    Panel1000 = new QFrame(this);
    Panel1000->setObjectName(QStringLiteral("Panel1000"));
    // A hidden widget takes no room in the layout, so the tool bar has no gap below it until the
    // panel is shown.
    Panel1000->hide();
    m_layout->addWidget(Panel1000);

    Query = new TQXQuery(this, this);
    Query->setObjectName(QStringLiteral("Query"));
    DS = new TQXDataSource(this, this);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetDataSet(Query);
    DS->ActiveColor = true;
    // The link runs both ways: DS knows its data set and Query knows its data source.
    Query->QXDS = DS;
    DS->ButtonFind = button_find;
    DS->ButtonFirst = button_First;
    DS->ButtonPrior = button_Prior;
    DS->ButtonNext = button_next;
    DS->ButtonLast = button_Last;
    DS->ButtonPrint = button_print;

    // Each action is paired with its member handler here; a button added above needs its own entry
    // to react to a click.
    ConnectHandlers<TQXAnalyzeForm, QAction>(this, &QAction::triggered, {
        {Button_New, &TQXAnalyzeForm::Button_NewClick},   {button_analyze, &TQXAnalyzeForm::button_analyzeClick},
        {button_find, &TQXAnalyzeForm::button_findClick}, {button_First, &TQXAnalyzeForm::button_FirstClick},
        {button_Prior, &TQXAnalyzeForm::button_PriorClick}, {button_next, &TQXAnalyzeForm::button_nextClick},
        {button_Last, &TQXAnalyzeForm::button_LastClick}, {button_print, &TQXAnalyzeForm::button_printClick},
        {button_close, &TQXAnalyzeForm::button_closeClick}, {button_Other, &TQXAnalyzeForm::button_OtherClick},
    });
}

// The rights are read again at each run, so a change in them takes effect the next time the form
// is shown.
void TQXAnalyzeForm::FormShow() {
    TQXBaseForm::FormShow();
    Rights = QXChild->GetRights(GroupCaption, ProgramCaption, RunContext.UserId);
    // The print right goes to DS as well as to the button, since DS was handed the same button.
    DS->RightPrint = Rights.Print;
    button_print->setEnabled(Rights.Print);
    // Running the analysis is tied to the Add right.
    button_analyze->setEnabled(Rights.Add);
    SetupQuery(Query);
    SetupDataSource(DS);
}

void TQXAnalyzeForm::FormClose(TCloseAction& action) { TQXBaseForm::FormClose(action); }

// These keys are also written in the button captions (F5, F10, F11, F12), so a key and its caption
// must be changed together.
void TQXAnalyzeForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    PressButtonForKey(key, {{Qt::Key_F5, button_analyze},
                            {Qt::Key_F10, button_find},
                            {Qt::Key_F11, button_print},
                            {Qt::Key_F12, button_close}});
}

// The four moves differ only in the direction they pass to Navigate, and all of them act on Query.
void TQXAnalyzeForm::button_FirstClick() { Navigate(Query, TNavigation::First, QString()); }
void TQXAnalyzeForm::button_PriorClick() { Navigate(Query, TNavigation::Prior, QString()); }
void TQXAnalyzeForm::button_nextClick() { Navigate(Query, TNavigation::Next, QString()); }
void TQXAnalyzeForm::button_LastClick() { Navigate(Query, TNavigation::Last, QString()); }

// close() sends a close event first, so the closing can still be refused.
void TQXAnalyzeForm::button_closeClick() { close(); }
