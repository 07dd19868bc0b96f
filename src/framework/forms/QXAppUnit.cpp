/*
 * Builds the module window with a tool bar on top and room for a descendant's content beneath it.
 * Clicks and function keys both fire the bar's actions, which run the virtual handlers under
 * guard; here only save and close do anything. The constructor creates the bar first, then the
 * actions, then the connections, as each step uses the pointers of the one before. Closing asks
 * for the window to be freed.
 */
#include "QXAppUnit.h"

#include "platform/Tag.h"

#include <QAction>
#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

// The bar owns the action it returns. A tag of 0 means that no tag is set at all, not that a zero
// is stored.
QAction* AddToolButton(QToolBar* bar, const QString& name, const QString& caption, int tag, bool visible) {
    QAction* a = bar->addAction(caption);
    a->setObjectName(name);
    if (tag) SetTag(a, tag);
    a->setVisible(visible);
    return a;
}

// Hands back two widgets: the frame through coolBar, the bar as the result. The strip lands at the
// end of the layout, so call this before adding content for it to sit on top.
QToolBar* AddCoolBar(QWidget* window, QVBoxLayout* layout, QFrame*& coolBar) {
    coolBar = new QFrame(window);
    coolBar->setObjectName(QStringLiteral("CoolBar1"));
    auto* bar = new QToolBar(coolBar);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setFocusPolicy(Qt::ClickFocus);
    auto* l = new QHBoxLayout(coolBar);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(bar);
    layout->addWidget(coolBar);
    return bar;
}

// Giving the layout this window as parent installs it, so widgets added through ClientLayout fall
// below the bar.
TQXAppForm::TQXAppForm(QWidget* owner) : TQXBaseForm(owner), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    ToolBar1 = AddCoolBar(this, m_layout, CoolBar1);
    button_add = AddToolButton(ToolBar1, QStringLiteral("button_add"), QStringLiteral("增加F5"));
    button_edit = AddToolButton(ToolBar1, QStringLiteral("button_edit"), QStringLiteral("编辑F6"));
    button_delete = AddToolButton(ToolBar1, QStringLiteral("button_delete"), QStringLiteral("删除F7"));
    button_save = AddToolButton(ToolBar1, QStringLiteral("button_save"), QStringLiteral("保存F8"));
    button_cancel = AddToolButton(ToolBar1, QStringLiteral("button_cancel"), QStringLiteral("取消F9"));
    button_find = AddToolButton(ToolBar1, QStringLiteral("button_find"), QStringLiteral("查找F10"));
    // The four navigation buttons and Button_Other start hidden and have no function key; a
    // descendant that wants them must make them visible.
    button_First = AddToolButton(ToolBar1, QStringLiteral("button_First"), QStringLiteral("头一条"), 0, false);
    button_Prior = AddToolButton(ToolBar1, QStringLiteral("button_Prior"), QStringLiteral("前一条 "), 0, false);
    button_next = AddToolButton(ToolBar1, QStringLiteral("button_next"), QStringLiteral("下一条"), 0, false);
    button_Last = AddToolButton(ToolBar1, QStringLiteral("button_Last"), QStringLiteral("末一条"), 0, false);
    Button_Other = AddToolButton(ToolBar1, QStringLiteral("Button_Other"), QStringLiteral("补充"), 0, false);
    button_check = AddToolButton(ToolBar1, QStringLiteral("button_check"), QStringLiteral("确认"), 1);
    button_print = AddToolButton(ToolBar1, QStringLiteral("button_print"), QStringLiteral("打印F11"));
    button_close = AddToolButton(ToolBar1, QStringLiteral("button_close"), QStringLiteral("关闭F12"), 1);

    ConnectHandlers<TQXAppForm, QAction>(this, &QAction::triggered, {
        {button_add, &TQXAppForm::button_addClick},       {button_edit, &TQXAppForm::button_editClick},
        {button_delete, &TQXAppForm::button_deleteClick}, {button_save, &TQXAppForm::button_saveClick},
        {button_cancel, &TQXAppForm::button_cancelClick}, {button_find, &TQXAppForm::button_findClick},
        {button_First, &TQXAppForm::button_FirstClick},   {button_Prior, &TQXAppForm::Button_PriorClick},
        {button_next, &TQXAppForm::Button_NextClick},     {button_Last, &TQXAppForm::button_LastClick},
        {Button_Other, &TQXAppForm::Button_OtherClick},   {button_check, &TQXAppForm::button_checkClick},
        {button_print, &TQXAppForm::button_printClick},   {button_close, &TQXAppForm::button_closeClick},
    });
}

// isHidden tells only whether the strip itself was hidden, so the test holds even while the window
// is not yet on screen, when isVisible would be false.
void TQXAppForm::FormShow() {
    TQXBaseForm::FormShow();
    if (!CoolBar1->isHidden()) ToolBar1->setFocus(Qt::OtherFocusReason);
}

// The base call also shuts the event hook and marks the window closed, so an override has to keep
// it.
void TQXAppForm::FormClose(TCloseAction& action) {
    TQXBaseForm::FormClose(action);
    action = caFree;
}

// Ok is left null here, so F3 does nothing in these windows.
void TQXAppForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    PressCommandKey(key, {.Add = button_add,
                          .Edit = button_edit,
                          .Delete = button_delete,
                          .Save = button_save,
                          .Cancel = button_cancel,
                          .Find = button_find,
                          .Print = button_print,
                          .Close = button_close});
}

// Stores nothing itself: an override has to call this before it saves its record, or the text
// still in the edit control is left out.
void TQXAppForm::button_saveClick() { ToolBar1->setFocus(Qt::OtherFocusReason); }

// FormClose answers with caFree, so an override should not rely on the window after this call.
void TQXAppForm::button_closeClick() { close(); }
