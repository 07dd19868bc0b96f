/*
 * Carries the run context into windows, queries and data sources, and turns keys and navigation
 * steps into commands. The free functions also serve forms that do not derive from the base form.
 * A base form opens its event hook in FormCreate once its component is attached, locks main window
 * entries on its first show with a menu, shuts the hook in FormClose and lifts the lock in
 * FormDestroy. The flag m_lockCounted pairs lock and unlock, so neither runs twice.
 */
#include "QXBaseFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenuBar>
#include <QToolBar>

// ---- shared pieces ------------------------------------------------------------------

void SetWindowDateFormat() {
    RunContext.DateSeparator = QStringLiteral("-");
    // Here mm is the month. Qt's own date formats write MM for it and read mm as minutes, so this
    // string is not fit for QDate::toString.
    RunContext.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    RunContext.TwoDigitYearCenturyWindow = 70;
}

// Fills settings only; the FormCreate methods call Attach afterwards, when these values are in
// place.
void SetupChildFromRunContext(TQXChild* child) {
    child->DataBaseName = QString::fromLatin1(kDatabaseName);
    child->Language = RunContext.Language;
    child->Color = QXFun::ColorFromRef(RunContext.WindowColor);
    child->LabelColor = QXFun::ColorFromRef(RunContext.LabelColor);
    child->EditColor = QXFun::ColorFromRef(RunContext.EditColor);
    child->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    child->SqlType = RunContext.SqlDialect;
}

void SetupQueryFromRunContext(TQXQuery* query, bool withDayAndDatabase) {
    // Drops the dashes and keeps year and month: "2024-03-05" becomes "20240305", then "202403".
    // This relies on a four-digit year and a two-digit month in Today.
    query->YearMonth = QString(RunContext.Today).remove(QLatin1Char('-')).left(6);
    query->UserName = RunContext.UserName;
    query->Today = RunContext.Today;
    query->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    query->SqlType = RunContext.SqlDialect;
    if (!withDayAndDatabase) return;
    // Taken from Now(), not from Today: 5 March 2024 gives "20240305".
    query->DayKey = Now().date().toString(QStringLiteral("yyyyMMdd"));
    query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
}

void SetupDataSourceRights(TQXDataSource* source, const TQXRights& rights) {
    source->Activate();
    source->RightAdd = rights.Add;
    source->RightEdit = rights.Add;
    source->RightDelete = rights.Add;
    source->RightPrint = rights.Print;
    source->RightCheck = rights.Verify;
    // Comes after the five rights, which it is there to apply.
    source->ApplyRights();
    source->EditColor = QXFun::ColorFromRef(RunContext.EditColor);
    source->BrowseColor = QXFun::ColorFromRef(RunContext.WindowColor);
    source->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
}

// Ties the parts both ways: the source reads the query as its dataset, and the query knows its
// source through QXDS. The query must therefore exist first.
void CreateDataParts(QWidget* form, TQXQuery*& query, db::UpdateSql*& update, TQXDataSource*& source) {
    query = new TQXQuery(form, form);
    query->setObjectName(QStringLiteral("Query"));
    update = new db::UpdateSql(form);
    update->setObjectName(QStringLiteral("UpdateSQL1"));
    query->SetUpdateObject(update);
    source = new TQXDataSource(form, form);
    source->setObjectName(QStringLiteral("DS"));
    source->SetDataSet(query);
    source->ActiveColor = true;
    query->QXDS = source;
}

// Null entries are passed over, so a role a window lacks makes its key do nothing. The first real
// button for the key ends the search even if it is disabled, so a later entry for that key is not
// tried.
void PressButtonForKey(int key, const QList<QPair<int, QObject*>>& keys) {
    for (const auto& [k, button] : keys) {
        if (k != key || !button) continue;
        if (auto* a = qobject_cast<QAction*>(button)) {
            if (a->isEnabled() && a->isVisible()) a->trigger();
        } else if (auto* b = qobject_cast<QAbstractButton*>(button)) {
            // isVisibleTo also looks at the panels between button and window, so a button on a
            // hidden panel is not pressed. click() does not move the keyboard focus, so save
            // handlers have to move it themselves.
            if (b->isEnabled() && b->isVisibleTo(b->window())) b->click();
        }
        return;
    }
}

void PressCommandKey(int key, const TCommandButtons& b) {
    PressButtonForKey(key, {{Qt::Key_F5, b.Add},
                            {Qt::Key_F6, b.Edit},
                            {Qt::Key_F7, b.Delete},
                            {Qt::Key_F8, b.Save},
                            {Qt::Key_F9, b.Cancel},
                            {Qt::Key_F10, b.Find},
                            {Qt::Key_F11, b.Print},
                            {Qt::Key_F3, b.Ok},
                            {Qt::Key_F12, b.Close}});
}

// Ok is not handed over, so its state stays with the window. Roles left null overwrite the
// source's pointers with null.
void BindCommandButtons(TQXDataSource* source, const TCommandButtons& b) {
    source->Button_Add = b.Add;
    source->Button_Edit = b.Edit;
    source->Button_Delete = b.Delete;
    source->Button_Save = b.Save;
    source->Button_Cancel = b.Cancel;
    source->Button_Find = b.Find;
    source->Button_Print = b.Print;
    source->Button_Close = b.Close;
    source->Button_First = b.First;
    source->Button_Prior = b.Prior;
    source->Button_Next = b.Next;
    source->Button_Last = b.Last;
}

void Navigate(db::DataSet* data, TNavigation step, const QString& onEmpty) {
    // A null or closed dataset is treated like an empty one; the order of the tests keeps IsEmpty
    // from being asked of either.
    if (!data || !data->Active() || data->IsEmpty()) {
        if (!onEmpty.isEmpty()) QXFun::ShowPrompt(onEmpty);
        return;
    }
    switch (step) {
    case TNavigation::First:
        data->First();
        break;
    case TNavigation::Last:
        data->Last();
        break;
    case TNavigation::Prior:
        data->Prior();
        // Asked after the move, so the prompt tells of this step; First and Last never prompt at
        // the edge.
        if (data->Bof()) QXFun::ShowPrompt(QStringLiteral("已到第一个纪录"));
        break;
    case TNavigation::Next:
        data->Next();
        if (data->Eof()) QXFun::ShowPrompt(QStringLiteral("已到最后一个纪录"));
        break;
    }
}

// ---- the base form ----------------------------------------------------------------------

TQXBaseForm::TQXBaseForm(QWidget* owner) : TForm(owner) {
    // The maximise hint is left out, so the window offers minimise and close only.
    setWindowFlags(OwnedWindowType(owner) | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    setKeyPreview(true);
    QXChild = new TQXChild(this);
    QXSetForm = new TQXSetForm(this);
}

// The body runs while the members and child objects still exist; they are destroyed after it.
TQXBaseForm::~TQXBaseForm() { DoDestroy(); }

void TQXBaseForm::FormCreate() {
    QXSetForm->DataBaseName = QString::fromLatin1(kDatabaseName);
    SetWindowDateFormat();
    SetupChildFromRunContext(QXChild);
    QXChild->Attach();
    QXSetForm->ApplyIme(RunContext.ImeName);
    // Set only after Attach, so the component gets no window events before it is configured.
    m_hooked = true;
    RefreshToday();
    m_closed = false;
}

void TQXBaseForm::FormShow() {
    // A window that was handed no menu locks nothing and keeps the flag false, so FormDestroy has
    // nothing to undo. The flag also stops a second show from counting again.
    if (MainMenuRef && !m_lockCounted) {
        QXFun::EnableMenuByRight(MainToolBar, MainMenuRef, false, false, RunContext.MenuLockCount200,
                                 RunContext.MenuLockCount100);
        m_lockCounted = true;
    }
    // Only the first show sets the font again, so one given later survives hiding and showing.
    if (!m_fontSet) {
        m_fontSet = true;
        QFont f(QStringLiteral("宋体"));
        f.setPointSize(9);
        setFont(f);
    }
}

void TQXBaseForm::FormClose(TCloseAction& action) {
    // Only the default answer: a descendant can replace it after calling this, as a window that
    // merely hides does.
    action = caFree;
    m_hooked = false;
    m_closed = true;
}

void TQXBaseForm::FormDestroy() {
    // Counted out once, and only when the show counted the window in: a
    // window destroyed unshown must not unlock what others keep locked.
    if (!m_lockCounted) return;
    // Cleared before the call, so a second run returns above. The true passed next reverses the
    // false of FormShow on the same two counters.
    m_lockCounted = false;
    QXFun::EnableMenuByRight(MainToolBar, MainMenuRef, true, false, RunContext.MenuLockCount200,
                             RunContext.MenuLockCount100);
}

void TQXBaseForm::SetupQuery(TQXQuery* query) { SetupQueryFromRunContext(query, true); }

// Uses Rights as they stand, so they must be looked up before this call.
void TQXBaseForm::SetupDataSource(TQXDataSource* source) { SetupDataSourceRights(source, Rights); }

void TQXBaseForm::changeEvent(QEvent* event) {
    // The hook is off until FormCreate: setFont in the constructor already raises a change event,
    // at a time when QXChild does not exist. The base class gets the event in either case.
    if (m_hooked) QXChild->FormWndProc(event);
    TForm::changeEvent(event);
}
