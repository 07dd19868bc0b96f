/*
 * Gives a window its shared look, focus movement by key, a close check and notices to the main
 * window. Attach takes the window key, saves the window's own handlers and puts this component's
 * in front; these call the saved ones, except when a close is refused or the window is shown
 * again. ShowChild, FormWndProc and FormCloseQuery post notices that carry the key, and none goes
 * out while the key is kNoKey. ApplyLook, the close check and FormDestroy walk the list that
 * FormComponents builds.
 */
#include "QXChildUnit.h"

#include "framework/grid/QXDBGridUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/controls/QXLEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"

#include "platform/Exceptions.h"
#include "platform/Tag.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QWindowStateChangeEvent>

#include <cmath>

// ---- messages and the main window ------------------------------------------------

int FormMessages::Register(const QString& name) {
    static QHash<QString, int> types;
    // A name seen for the first time takes a fresh event type from Qt; insert returns the new
    // entry, so the return below serves both cases.
    auto it = types.find(name);
    if (it == types.end()) it = types.insert(name, QEvent::registerEventType());
    return *it;
}

namespace {
// The QPointer turns null by itself when the main window is destroyed, so callers of
// ApplicationMainForm have to test for null but never get a dangling pointer.
QPointer<QWidget>& MainFormRef() {
    static QPointer<QWidget> form;
    return form;
}

// A panel of the main window: a plain frame or one of the painted panels.
bool IsPanel(const QWidget* w) {
    // The class name is compared exactly because QLabel and other widgets derive from QFrame and
    // would pass an inherits test. TQXPanel is matched together with its descendants.
    return qstrcmp(w->metaObject()->className(), "QFrame") == 0 || w->inherits("TQXPanel");
}
}  // namespace

QWidget* ApplicationMainForm() { return MainFormRef(); }
void SetApplicationMainForm(QWidget* form) { MainFormRef() = form; }

void SetMainBarsVisible(QWidget* mainForm, bool visible, bool mainPanelToo) {
    if (!mainForm) return;
    // findChildren searches all levels, so tool bars nested inside other widgets are switched as
    // well.
    for (QToolBar* bar : mainForm->findChildren<QToolBar*>()) bar->setVisible(visible);
    if (!mainPanelToo) return;
    if (auto* panel = mainForm->findChild<QWidget*>(QStringLiteral("MainPanel"))) panel->setVisible(visible);
}

void SetMainPanelsVisible(QWidget* mainForm, bool visible) {
    if (!mainForm) return;
    for (QWidget* w : mainForm->findChildren<QWidget*>())
        if (IsPanel(w)) w->setVisible(visible);
}

// ---- look and placement ------------------------------------------------------------

QFont LanguageFont(const QString& language) {
    if (language == QLatin1String("GB")) {
        QFont f(QStringLiteral("宋体"));
        f.setPointSize(9);
        return f;
    }
    QFont f(QStringLiteral("新細明體"));
    f.setPointSize(10);
    return f;
}

TChildPlacement ChildPlacement(int mainHeight, int mainClientWidth, int height, int width) {
    // std::nearbyint rounds halves to even under the default rounding mode.
    TChildPlacement p;
    // Dividing by 2.0 keeps the half for the rounding. Heights 600 and 501 give 49.5 + 5 = 54.5,
    // rounded to 54; heights 700 and 500 give 105, cut to 90.
    p.Top = static_cast<int>(std::nearbyint((mainHeight - height) / 2.0 + 5));
    if (p.Top > 90) p.Top = 90;
    // Widths 1000 and 795 give 102.5 - 1 = 101.5, rounded to 102. A window wider than the main one
    // gives a negative value and ends at 2.
    p.Left = static_cast<int>(std::nearbyint((mainClientWidth - width) / 2.0 - 1));
    if (p.Left < 2) p.Left = 2;
    return p;
}

namespace {

// Controls whose inner parts are no components of the window.
bool IsControl(const QObject* o) {
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QComboBox*>(o) ||
           qobject_cast<const QAbstractItemView*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
           qobject_cast<const QTextEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o) ||
           qobject_cast<const QAbstractSlider*>(o) || qobject_cast<const QAbstractButton*>(o);
}

// Walks depth first and lists a parent before its children. A child widget that is a window of its
// own is left out with everything below it. Controls are listed but not entered, and so are
// objects that are no widgets.
void CollectComponents(QObject* parent, QList<QObject*>& out) {
    for (QObject* c : parent->children()) {
        const bool widget = c->isWidgetType();
        if (widget && static_cast<QWidget*>(c)->isWindow()) continue;
        out << c;
        if (widget && !IsControl(c)) CollectComponents(c, out);
    }
}

// With faceOnly the widget keeps its own size, weight and style and takes over just the family.
void SetFont(QWidget* w, const QFont& font, bool faceOnly) {
    if (!faceOnly) {
        w->setFont(font);
        return;
    }
    QFont f = w->font();
    f.setFamily(font.family());
    w->setFont(f);
}

bool IsMemo(const QWidget* w) { return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w); }

// A memo bound to a field.
bool IsDBMemo(QWidget* w) {
    // The link is looked for among the memo's direct children, so one that belongs to a deeper
    // object does not make the memo count as bound.
    return IsMemo(w) && !w->findChildren<db::FieldDataLink*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

bool IsGridOrMemo(QWidget* w) { return qobject_cast<TQXNDBGrid*>(w) || qobject_cast<TQXDBGrid*>(w) || IsMemo(w); }

// The select event of the edits that have one.
TSelectEvent* SelectEventOf(QWidget* w) {
    // Returns the address of the event, so a caller can tell an edit without such an event
    // (nullptr) from one whose event has no handler (an empty function).
    if (auto* e = qobject_cast<TQXEdit*>(w)) return &e->OnSelect;
    if (auto* e = qobject_cast<TQXMEdit*>(w)) return &e->OnSelect;
    if (auto* e = dynamic_cast<TButtonEditBase*>(w)) return &e->OnSelect;
    return nullptr;
}

}  // namespace

QList<QObject*> FormComponents(QWidget* form) {
    QList<QObject*> out;
    if (form) CollectComponents(form, out);
    return out;
}

// ---- the component -----------------------------------------------------------------

TQXChild::TQXChild(TForm* owner)
    : QObject(OnlyOneOn<TQXChild>(owner, "TQXChild控件只能有一个")), m_owner(owner) {
    // These are starting values from the run context. They reach the controls when ApplyLook runs,
    // so a colour changed after Attach needs another ApplyLook to show.
    Color = QXFun::ColorFromRef(RunContext.WindowColor);
    LabelColor = QXFun::ColorFromRef(RunContext.LabelColor);
    EditColor = QXFun::ColorFromRef(RunContext.EditColor);
    ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    setObjectName(QStringLiteral("QXChild"));
}

void TQXChild::Attach() {
    // winId creates the native window if there is none yet. From here on Post sends notices,
    // because the key is no longer kNoKey.
    m_key = m_owner->winId();
    for (const char* m : {FormMessages::kHide, FormMessages::kShow, FormMessages::kClose})
        FormMessages::Register(QString::fromLatin1(m));
    m_owner->setKeyPreview(true);
    // The window's handlers must be saved before they are replaced below, and Attach must run
    // once: a second run would save the component's own handlers, and FormKeyDown would then call
    // itself without end.
    m_ownKeyDown = m_owner->OnKeyDown;
    m_ownKeyPress = m_owner->OnKeyPress;
    m_ownCloseQuery = m_owner->OnCloseQuery;
    m_ownDestroy = m_owner->OnDestroy;
    m_ownShow = m_owner->OnShow;
    // The handlers are stored in the window and could outlive this component. The QPointer makes
    // them do nothing once it is gone.
    QPointer<TQXChild> self(this);
    m_owner->OnKeyDown = [self](int& key, Qt::KeyboardModifiers shift) {
        if (self) self->FormKeyDown(key, shift);
    };
    m_owner->OnKeyPress = [self](QChar& key) {
        if (self) self->FormKeyPress(key);
    };
    m_owner->OnCloseQuery = [self](bool& canClose) {
        if (self) self->FormCloseQuery(canClose);
    };
    m_owner->OnDestroy = [self] {
        if (self) self->FormDestroy();
    };
    m_owner->OnShow = [self] {
        if (self) self->FormShow();
    };
    ApplyLook();
}

TQXLook TQXChild::Look() const {
    TQXLook look;
    look.Color = Color;
    look.LabelColor = LabelColor;
    look.EditColor = EditColor;
    look.ColorOnFocus = ColorOnFocus;
    look.LanguageFont = LanguageFont(Language);
    look.DataBaseName = DataBaseName;
    look.SqlType = SqlType;
    return look;
}

// Gives each component the look by its class, and its tag picks a variant within the class. The
// first matching branch wins, so the order of the tests matters. The same tag number can mean
// different things in different branches.
void TQXChild::ApplyLook() {
    const TQXLook look = Look();
    const QFont& font = look.LanguageFont;
    for (QObject* o : FormComponents(m_owner)) {
        const int tag = Tag(o);
        // A component that takes the look as a whole applies it itself and skips the class tests
        // below.
        if (auto* taker = dynamic_cast<TQXLookTaker*>(o)) {
            taker->ApplyLook(look);
            continue;
        }
        if (auto* q = qobject_cast<db::DataSet*>(o)) {
            if (auto* xq = qobject_cast<TQXQuery*>(o)) {
                xq->SqlType = SqlType;
                xq->ColorOnFocus = Color;
            }
            q->SetDatabaseName(DataBaseName);
            continue;
        }
        if (auto* ds = qobject_cast<TQXDataSource*>(o)) {
            ds->BrowseColor = Color;
            ds->EditColor = EditColor;
            continue;
        }
        if (!o->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(o);
        auto* sw = dynamic_cast<TQXSwitchable*>(w);
        if (auto* g = qobject_cast<TQXDBGrid*>(w)) {
            g->setColorOnFocus(Color);
            SetPaletteColor(g, Color);
            g->setCursor(Qt::PointingHandCursor);
            // Tag 100 turns this grid into a plain list: whole rows are selected, headers and grid
            // lines are hidden, columns are fixed, and Tab leaves the grid instead of moving
            // between cells.
            const bool rows = tag == 100;
            g->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
            g->horizontalHeader()->setVisible(!rows);
            g->verticalHeader()->setVisible(!rows);
            g->horizontalHeader()->setSectionResizeMode(rows ? QHeaderView::Fixed : QHeaderView::Interactive);
            g->setShowGrid(!rows);
            g->setTabKeyNavigation(!rows);
            g->setFont(font);
            g->horizontalHeader()->setFont(font);
        } else if (auto* g = qobject_cast<TQXNDBGrid*>(w)) {
            g->ColorOnFocus = Color;
            SetPaletteColor(g, Color);
            g->setCursor(Qt::PointingHandCursor);
            // Here tag 100 means that the grid keeps its own fonts; the colours are set either
            // way.
            if (tag != 100) {
                g->setFont(font);
                g->horizontalHeader()->setFont(font);
            }
        } else if (auto* t = qobject_cast<QTreeView*>(w)) {
            SetPaletteColor(t, Color);
            t->setFont(font);
        } else if (qobject_cast<QLabel*>(w)) {
            if (tag == 0) w->setFont(font);
        } else if (qobject_cast<TQXDBEdit*>(w)) {
            // Both switch colours are the same, so the edit looks alike with and without focus.
            // Tag 3 gives it the label colour, and tag 10 keeps its font size.
            const QColor c = tag == 3 ? LabelColor : Color;
            sw->SetSwitchColors(c, c);
            SetFont(w, font, tag == 10);
        } else if (qobject_cast<TQXEdit*>(w) || qobject_cast<TQXComboEdit*>(w) || qobject_cast<TQXLComboEdit*>(w)) {
            // The tag 3 case needs a TQXEdit: a TQXComboEdit with tag 3 falls through to the
            // window colour. Only tag 100 gives different colours for the two states.
            if (tag == 3 && qobject_cast<TQXEdit*>(w)) sw->SetSwitchColors(LabelColor, LabelColor);
            else if (tag == 100) sw->SetSwitchColors(EditColor, ColorOnFocus);
            else sw->SetSwitchColors(Color, Color);
            SetFont(w, font, tag == 10);
            if (auto* l = qobject_cast<TQXLComboEdit*>(w)) l->setButtonFont(font);
        } else if (qobject_cast<TQXDBComboBox*>(w) || qobject_cast<TQXDBComboEdit*>(w) ||
                   qobject_cast<TQXDBLookupListBox*>(w) || qobject_cast<TQXDBLookupComboBox*>(w)) {
            sw->SetSwitchColors(Color, Color);
            w->setFont(font);
        } else if (qobject_cast<TQXListBox*>(w) || qobject_cast<TQXComboBox*>(w)) {
            if (tag == 100) sw->SetSwitchColors(EditColor, ColorOnFocus);
            else sw->SetSwitchColors(Color, Color);
            w->setFont(font);
        } else if (auto* l = qobject_cast<TQXLDBComboEdit*>(w)) {
            sw->SetSwitchColors(Color, Color);
            w->setFont(font);
            l->setButtonFont(font);
        }
    }
}

// The event is queued and Qt takes ownership of it. The window may be closed by the time it is
// handled, which is why it carries a key and no pointer. Without a main window or a key the notice
// is dropped silently.
void TQXChild::Post(const char* message) {
    QWidget* main = ApplicationMainForm();
    if (!main || m_key == kNoKey) return;
    QCoreApplication::postEvent(main, new TQXFormMessage(FormMessages::Register(QString::fromLatin1(message)), m_key));
}

WId TQXChild::ShowChild(int showMode) {
    try {
        QWidget* main = ApplicationMainForm();
        // Without a named main window the owner's parent window serves for the placement; with
        // neither, the sizes count as 0 and the limits in ChildPlacement decide.
        if (!main && m_owner->parentWidget()) main = m_owner->parentWidget()->window();
        const TChildPlacement p =
            ChildPlacement(main ? main->height() : 0, main ? main->width() : 0, m_owner->height(), m_owner->width());
        const WId handle = m_key != kNoKey ? m_key : m_owner->winId();
        Post(FormMessages::kShow);
        if (!m_owner->isVisible()) {
            // The flag is set while the window is still hidden, because Qt hides a visible window
            // when its flags change.
            if (showMode != 1 && !NotTopShow && !(m_owner->windowFlags() & Qt::WindowStaysOnTopHint))
                m_owner->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            m_owner->show();
        }
        // Tag 10 on the window replaces the computed place by a fixed corner just outside the top
        // left.
        if (Tag(m_owner) == 10) m_owner->move(-4, -4);
        else m_owner->move(p.Left, p.Top);
        return handle;
    } catch (...) {
        // Whatever was thrown ends here. The show notice may already be queued, so a close notice
        // follows it, and the caller sees the failure as 0.
        Post(FormMessages::kClose);
        return 0;
    }
}

void TQXChild::FormWndProc(QEvent* event) {
    if (event->type() != QEvent::WindowStateChange) return;
    const Qt::WindowStates was = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    const Qt::WindowStates now = m_owner->windowState();
    // Each flag marks a change, not a state: it needs the new state to have what the old one
    // lacked. Normal to minimised sets only minimised, and minimised to normal sets only restored.
    const bool minimised = (now & Qt::WindowMinimized) && !(was & Qt::WindowMinimized);
    const bool maximised = !(now & Qt::WindowMinimized) && (now & Qt::WindowMaximized) && !(was & Qt::WindowMaximized);
    const bool restored = !(now & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
                          (was & (Qt::WindowMinimized | Qt::WindowMaximized));
    // This stands before the key test, so it also works for a window that sends no notices. The
    // left edge stays where it is.
    if (RestoreTop != 0 && restored) m_owner->move(m_owner->x(), RestoreTop);
    if (m_key == kNoKey) return;
    if (maximised || restored) {
        Post(FormMessages::kShow);
    } else if (minimised) {
        // The bars come back at once here, without waiting for the main window to handle the
        // queued hide notice.
        if (MainMenuChange) ShowMainBars();
        Post(FormMessages::kHide);
    }
}

void TQXChild::ShowMainBars() { SetMainBarsVisible(ApplicationMainForm(), true, true); }

void TQXChild::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget* active = m_owner->focusWidget();
    if (EnterMove && Options && active) {
        // Down and Enter move forward and Up moves back, each only if its option is set. With no
        // focused widget nothing moves, but the window's own handler still runs.
        if ((key == Qt::Key_Down && (Options & moUpDn)) || (enter && (Options & moEnter))) {
            bool move = true;
            // Grids and memos need the arrow keys for their own rows and lines, so the focus stays
            // in them.
            if (key == Qt::Key_Down && IsGridOrMemo(active)) {
                move = false;
            } else if (enter) {
                // On Enter an edit with a select handler is asked first. The handler keeps the
                // focus by setting value to true; if it leaves it false, the focus moves on.
                TSelectEvent* select = SelectEventOf(active);
                if (select && *select) {
                    bool value = false;
                    (*select)(active, value);
                    if (value) move = false;
                }
            }
            // A memo bound to a field also keeps the focus on Enter, while an unbound memo or a
            // grid lets it go.
            if (move && !IsDBMemo(active)) m_owner->SelectNext(true);
        } else if (key == Qt::Key_Up && (Options & moUpDn)) {
            if (!IsGridOrMemo(active)) m_owner->SelectNext(false);
        }
    }
    // The key is not cleared after a move, so the window's handler sees the same key with the
    // focus already on the next control.
    if (m_ownKeyDown) m_ownKeyDown(key, shift);
}

void TQXChild::FormKeyPress(QChar& key) {
    if (m_ownKeyPress) m_ownKeyPress(key);
}

void TQXChild::FormCloseQuery(bool& canClose) {
    for (QObject* o : FormComponents(m_owner)) {
        auto* d = qobject_cast<db::DataSet*>(o);
        // A dataset with a tag other than 0 is exempt and may be left in editing. The first one
        // that blocks ends the check before the window's own handler is asked.
        if (!d || Tag(d) != 0 || !d->Editing()) continue;
        QXFun::ShowPrompt(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        canClose = false;
        return;
    }
    if (m_ownCloseQuery) m_ownCloseQuery(canClose);
    // The notice goes out only after the window's handler has agreed. Clearing the key makes it
    // the last one: minimising or restoring the window afterwards posts nothing.
    if (canClose && m_key != kNoKey) {
        Post(FormMessages::kClose);
        m_key = kNoKey;
    }
}

void TQXChild::FormDestroy() {
    const QList<QObject*> components = FormComponents(m_owner);
    // Two passes over one list: every dataset is closed before the first grid saves its column
    // settings. The window's own handler comes last.
    for (QObject* o : components)
        if (auto* d = qobject_cast<db::DataSet*>(o)) d->Close();
    for (QObject* o : components)
        if (auto* g = qobject_cast<TQXNDBGrid*>(o)) RunGuarded(g, [g] { g->SaveColumnSettings(); });
    if (m_ownDestroy) m_ownDestroy();
}

void TQXChild::FormShow() {
    // The window's show handler runs for the first showing only. The mark is set before the call,
    // so a handler that causes another show does not start itself again.
    if (m_shown) return;
    m_shown = true;
    if (m_ownShow) m_ownShow();
}

TQXRights TQXChild::GetRights(const QString& groupCaption, const QString& programCaption, const QString& userId) {
    // Rights are read from and written to the database named by DataBaseName, so that has to be
    // set before these three calls.
    return QXRights::Read(DataBaseName, groupCaption, programCaption, userId);
}

QString TQXChild::GetRight(const QString& userId, int groupId, int index, int programId) {
    return QXRights::ReadOne(DataBaseName, userId, groupId, index, programId);
}

void TQXChild::SetRight(const QString& userId, int groupId, const QString& value, int index, int programId) {
    QXRights::WriteOne(DataBaseName, userId, groupId, value, index, programId);
}
