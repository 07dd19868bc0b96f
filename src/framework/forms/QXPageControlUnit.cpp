/*
 * Lets the OnChanging handler veto a page change before it happens. An event filter on the tab bar
 * catches clicks, wheel turns and arrow keys, while keyPressEvent catches Ctrl+Tab and its kin;
 * all of them ask through Allowed. Once HookChanging has run, the question goes to CheckPageChange
 * first, which may pass it on to the handler set earlier. A direct setCurrentIndex call bypasses
 * the check.
 */
#include "QXPageControlUnit.h"

#include "core/QXFun.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>

TQXPageControl::TQXPageControl(QWidget* parent) : QTabWidget(parent) {
    // The user changes pages through the tab bar; each way asks first.
    tabBar()->installEventFilter(this);
}

// Call it once, after the window has set its own handler: a second call would save the wrapper in
// m_previous, and CheckPageChange would then call itself without end.
void TQXPageControl::HookChanging() {
    m_previous = OnChanging;
    OnChanging = [this](bool& allow) { CheckPageChange(allow); };
    tabBar()->setCursor(Qt::PointingHandCursor);
}

void TQXPageControl::CheckPageChange(bool& allowChange) {
    for (db::DataSource* s : {DataSource1.data(), DataSource2.data(), DataSource3.data(), DataSource4.data(),
                              DataSource5.data(), DataSource6.data(), DataSource7.data()}) {
        // The first source found editing refuses and ends the check, so only one prompt appears.
        if (s && s->GetDataSet() && s->GetDataSet()->Editing()) {
            QXFun::ShowPrompt(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            allowChange = false;
            return;
        }
    }
    if (QyMaster && QyMaster->IsEmpty()) {
        if (currentIndex() == 0) {
            QXFun::ShowPrompt(QStringLiteral("没有主档数据记录，不能改变页面"));
            allowChange = false;
        }
        return;
    }
    if (m_previous) m_previous(allowChange);
}

bool TQXPageControl::Allowed() {
    bool allow = true;
    if (OnChanging) OnChanging(allow);
    return allow;
}

bool TQXPageControl::ChangePage(int index) {
    if (index == currentIndex() || index < 0 || index >= count()) return false;
    if (!Allowed()) return false;
    setCurrentIndex(index);
    return true;
}

bool TQXPageControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != tabBar()) return QTabWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(event);
        const int index = tabBar()->tabAt(m->position().toPoint());
        if (m->button() == Qt::LeftButton && index >= 0 && index != currentIndex()) {
            ChangePage(index);
            // The press is consumed even when the change is refused; otherwise the tab bar would
            // switch the page itself.
            return true;
        }
        return false;
    }
    case QEvent::Wheel:
        // Returning true swallows the event, so a refusal keeps it from the tab bar.
        return !Allowed();
    case QEvent::KeyPress:
        // Arrows, Home and End move between the tabs.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            return !Allowed();
        default:
            return false;
        }
    default:
        return false;
    }
}

void TQXPageControl::keyPressEvent(QKeyEvent* event) {
    const bool pageKey = (event->modifiers() & Qt::ControlModifier) &&
                         (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ||
                          event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown);
    if (pageKey && !Allowed()) return;
    QTabWidget::keyPressEvent(event);
}
