#pragma once

#include "QXBaseFormUnit.h"

class QAction;
class QFrame;
class QToolBar;
class QVBoxLayout;

// Adds a tool button (an action of the bar) with its name, caption and tag.
QAction* AddToolButton(QToolBar* bar, const QString& name, const QString& caption, int tag = 0, bool visible = true);
// The tool bar strip at the top of a module window: a frame (the cool bar)
// holding a bar with its captions shown, which can take the focus so that a
// control being edited hands its text over first.
QToolBar* AddCoolBar(QWidget* window, QVBoxLayout* layout, QFrame*& coolBar);

// A module window with the standard tool bar driven by F5 to F12. Each
// button runs the handler of its name; descendants override them.
class TQXAppForm : public TQXBaseForm {
    Q_OBJECT
public:
    explicit TQXAppForm(QWidget* owner = nullptr);

    QFrame* CoolBar1;
    QToolBar* ToolBar1;
    QAction* button_add;
    QAction* button_edit;
    QAction* button_delete;
    QAction* button_save;
    QAction* button_cancel;
    QAction* button_find;
    QAction* button_First;
    QAction* button_Prior;
    QAction* button_next;
    QAction* button_Last;
    QAction* Button_Other;
    QAction* button_check;
    QAction* button_print;
    QAction* button_close;

    // The window's client area below the tool bar.
    QVBoxLayout* ClientLayout() const { return m_layout; }

    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

    virtual void button_addClick() {}
    virtual void button_editClick() {}
    virtual void button_deleteClick() {}
    // Focuses the tool bar, so that the control being edited hands its text
    // to its field first.
    virtual void button_saveClick();
    virtual void button_cancelClick() {}
    virtual void button_findClick() {}
    virtual void button_FirstClick() {}
    virtual void Button_PriorClick() {}
    virtual void Button_NextClick() {}
    virtual void button_LastClick() {}
    virtual void Button_OtherClick() {}
    virtual void button_checkClick() {}
    virtual void button_printClick() {}
    virtual void button_closeClick();

private:
    QVBoxLayout* m_layout;
};
