#pragma once

#include "QXBaseFormUnit.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"

class QAction;
class QFrame;
class QToolBar;
class QVBoxLayout;

// The statistics window: a tool bar ("统计F5") over a query each descendant
// replaces, navigation, printing by the print right and the statistics run
// by the editing right.
class TQXAnalyzeForm : public TQXBaseForm {
    Q_OBJECT
public:
    explicit TQXAnalyzeForm(QWidget* owner = nullptr);

    QFrame* CoolBar1;
    QToolBar* ToolBar1;
    QAction* Button_New;
    QAction* button_analyze;
    QAction* button_find;
    QAction* button_First;
    QAction* button_Prior;
    QAction* button_next;
    QAction* button_Last;
    QAction* button_print;
    QAction* button_close;
    QAction* button_Other;
    QFrame* Panel1000;
    TQXQuery* Query;
    TQXDataSource* DS;

    QVBoxLayout* ClientLayout() const { return m_layout; }

    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

    virtual void Button_NewClick() {}
    virtual void button_analyzeClick() {}
    virtual void button_findClick() {}
    virtual void button_FirstClick();
    virtual void button_PriorClick();
    virtual void button_nextClick();
    virtual void button_LastClick();
    virtual void button_printClick() {}
    virtual void button_closeClick();
    virtual void button_OtherClick() {}

private:
    QVBoxLayout* m_layout;
};
