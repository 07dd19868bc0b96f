/*
 * Keeps the main window's list of open module windows, lets one copy of the program run per window
 * title, and refuses to close the main window while a listed module is open. Start registers the
 * notice types and takes the instance lock. RegisterChild lists a window; its show, hide and close
 * notices then arrive in eventFilter, and HandleMessage finds the entry by key, switches the
 * panels and bars and drops the entry on close. The background picture's path is kept in the
 * settings, apart from all this.
 */
#include "QXMainUnit.h"

#include "framework/folders/DesktopServicesUnit.h"

#include "core/QXFun.h"
#include "core/RegistryUnit.h"

#include "platform/Exceptions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

QString BackgroundPictureFilter() { return QStringLiteral("BMP,JPG,JPEG (*.bmp *.jpg *.jpeg)"); }

QWidget* FindModuleWindow(const QString& formName) {
    // A form name is the class name without its leading T: "QXDForm" finds a window of class
    // TQXDForm. The match is exact, so a window of a derived class is not found.
    const QByteArray className = "T" + formName.toUtf8();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (IsLiveWindow(w) && className == w->metaObject()->className()) return w;
    return nullptr;
}

namespace {

void ShowKeyError() { QXFun::ShowPromptFor(nullptr, QStringLiteral("DIZEZEZEZU键打开或建立错误")); }

}  // namespace

TQXMain::TQXMain(QWidget* owner) : QObject(OnlyOneOn<TQXMain>(owner, "TQXMain")), m_owner(owner) {
    setObjectName(QStringLiteral("QXMain"));
    SetApplicationMainForm(owner);
    // The close guard sees the main window's close before the window does.
    owner->installEventFilter(this);
}

TQXMain::~TQXMain() {
    if (m_owner) m_owner->removeEventFilter(this);
    // The name is cleared only if it is still this window, so another main window set in the
    // meantime stays.
    if (ApplicationMainForm() == m_owner) SetApplicationMainForm(nullptr);
}

// The window title must be final before this call, because it decides the name of the lock. A
// repeated call registers nothing again and returns true if the lock is already held.
bool TQXMain::Start() {
    if (!m_started) {
        m_started = true;
        m_hideType = FormMessages::Register(QString::fromLatin1(FormMessages::kHide));
        m_showType = FormMessages::Register(QString::fromLatin1(FormMessages::kShow));
        m_closeType = FormMessages::Register(QString::fromLatin1(FormMessages::kClose));
    }
    const QString title = m_owner->windowTitle().isEmpty() ? QCoreApplication::applicationName() : m_owner->windowTitle();
    return CheckSingleInstance(title);
}

bool TQXMain::CheckSingleInstance(const QString& title) {
    if (m_lock) return true;
    // Hashing gives a name that is valid for a file and a socket whatever characters the title
    // holds: "QX-" and 32 hex digits, 35 characters in all. Equal titles give equal names, which
    // is how two copies meet.
    const QString name =
        QStringLiteral("QX-") +
        QString::fromLatin1(QCryptographicHash::hash((QStringLiteral("QX") + title).toUtf8(), QCryptographicHash::Sha256)
                                .toHex()
                                .left(32));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(name + QStringLiteral(".lock")));
    // Stale only when the copy that made it is gone, never by age.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        // Holding the lock shows that no other copy is listening, so a socket left behind by a
        // crash can be removed; on some systems it would make listen fail.
        QLocalServer::removeServer(name);
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            // The connection itself is the signal and its data is not read. All waiting
            // connections are taken first, then the window is brought forward once.
            while (QLocalSocket* s = m_server->nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                s->disconnectFromServer();
            }
            BringForward();
        });
        m_server->listen(name);
        return true;
    }
    QXFun::ShowPromptFor(nullptr, QStringLiteral("程序已经运行"));
    QLocalSocket socket;
    socket.connectToServer(name);
    // The wait is bounded at one second for connecting and one for writing, so a copy that does
    // not answer cannot hold this one up for long.
    if (socket.waitForConnected(1000)) {
        socket.write("show");
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
    return false;
}

void TQXMain::BringForward() {
    // Only the minimised bit is cleared, so a window that was maximised before comes back
    // maximised.
    if (m_owner->windowState() & Qt::WindowMinimized)
        m_owner->setWindowState(m_owner->windowState() & ~Qt::WindowMinimized);
    m_owner->raise();
    m_owner->activateWindow();
}

bool TQXMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_owner) return QObject::eventFilter(watched, event);
    // Both ways out return true, so Qt does not deliver the close a second time. The window gets
    // it at most once, by the direct call below, which goes through QObject because event is
    // protected in QWidget.
    if (event->type() == QEvent::Close) {
        if (!MainFormClose()) {
            event->ignore();
            return true;
        }
        // The main window's own close handling decides now; a refusal
        // brings the panels back.
        static_cast<QObject*>(m_owner)->event(event);
        if (!event->isAccepted()) ShowPanels();
        return true;
    }
    // The three types have no registered value before Start, so notices are not looked at until
    // then. The cast relies on these types being posted as TQXFormMessage only.
    if (m_started && (event->type() == m_showType || event->type() == m_hideType || event->type() == m_closeType)) {
        HandleMessage(event->type(), static_cast<TQXFormMessage*>(event)->Key());
        return true;
    }
    return false;
}

int TQXMain::FindByHandle(WId key) const {
    for (int i = 0; i < m_children.size(); ++i)
        if (m_children[i].Key == key) return i;
    return -1;
}

int TQXMain::FindByName(const QString& formName) const {
    for (int i = 0; i < m_children.size(); ++i)
        if (m_children[i].FormName == formName) return i;
    return -1;
}

bool TQXMain::AnyVisible() const {
    for (const TChildForm& c : m_children)
        if (c.Visible) return true;
    return false;
}

void TQXMain::HandleMessage(int type, WId key) {
    const int i = FindByHandle(key);
    if (type == m_showType) {
        if (i < 0) return;
        // Tested before this window is marked, so the panels and bars are hidden only when the
        // first window appears.
        if (!AnyVisible()) {
            HidePanels();
            HideBars();
        }
        m_children[i].Visible = true;
    } else if (type == m_hideType) {
        if (i >= 0) m_children[i].Visible = false;
        if (!AnyVisible()) {
            ShowPanels();
            ShowBars();
        }
    } else if (type == m_closeType) {
        if (i < 0) return;
        MaintenanceOpen = false;
        // The mark is cleared before the test; otherwise the closing window would still count and
        // the panels would stay hidden. Drop comes last because it makes the index invalid.
        m_children[i].Visible = false;
        if (!AnyVisible()) {
            ShowPanels();
            ShowBars();
        }
        Drop(i);
    }
}

void TQXMain::Drop(int index) {
    // Deleting the action also takes it out of the menu. Entries behind this index move down by
    // one, so indexes found earlier must not be used afterwards.
    delete m_children[index].MenuItem.data();
    m_children.removeAt(index);
    if (!MainMenu) return;
    QAction* windowMenu = MainMenu->actions().value(MainMenuIndex);
    // When the last item is gone, the window menu's entry disappears from the menu bar until
    // RegisterChild shows it again.
    if (windowMenu && windowMenu->menu() && windowMenu->menu()->actions().isEmpty()) {
        windowMenu->setText(QString());
        windowMenu->setVisible(false);
    }
}

// Returns 1 when the window was found and brought forward, and 0 when there is none to activate.
int TQXMain::FindAndActivate(const QString& formName) {
    if (m_children.isEmpty()) return 0;
    const int i = FindByName(formName);
    if (i < 0) return 0;
    QWidget* w = FindModuleWindow(formName);
    // The entry has outlived its window, so it is dropped and the form counts as not open.
    if (!w) {
        Drop(i);
        return 0;
    }
    w->raise();
    w->activateWindow();
    // The restore command: back from the task bar, or down from maximised.
    if (w->windowState() & Qt::WindowMinimized) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    else if (w->windowState() & Qt::WindowMaximized) w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
    return 1;
}

bool TQXMain::HasBrowseRight(const QString& groupCaption, const QString& programCaption, const QString& userId) {
    return QXRights::Read(DataBaseName, groupCaption, programCaption, userId).Browse == 1;
}

void TQXMain::RegisterChild(const QString& formName, WId handle, std::function<void()> click, const QString& caption) {
    HidePanels();
    HideBars();
    TChildForm record;
    record.Key = handle;
    // Listed as visible at once, so the show notice that arrives later finds a visible window and
    // does not hide the panels again.
    record.Visible = true;
    record.FormName = formName;
    QAction* windowMenu = MainMenu ? MainMenu->actions().value(MainMenuIndex) : nullptr;
    if (windowMenu && windowMenu->menu()) {
        windowMenu->setText(QStringLiteral("打开的窗口"));
        windowMenu->setVisible(true);
        QAction* item = windowMenu->menu()->addAction(caption);
        connect(item, &QAction::triggered, this, [this, click = std::move(click)] {
            if (click) RunGuarded(this, click);
        });
        record.MenuItem = item;
    }
    // The newest window stands first, so if two entries share a form name, FindByName returns the
    // later one.
    m_children.prepend(record);
}

void TQXMain::RegisterChildForm(TQXChild*, const QString& formName, std::function<void()> click,
                                const QString& caption, WId handle) {
    RegisterChild(formName, handle, std::move(click), caption);
}

bool TQXMain::MainFormClose() {
    // Every listed window counts, not only the newest: an older one may hold
    // unsaved edits. Windows that went without their notice are dropped.
    bool open = false;
    // Runs backwards because Drop shifts the entries behind it: with three entries, dropping index
    // 1 moves index 2 to 1, which has been checked already.
    for (int i = int(m_children.size()) - 1; i >= 0; --i) {
        if (FindModuleWindow(m_children[i].FormName)) open = true;
        else Drop(i);
    }
    if (!open) return true;
    QXFun::ShowPromptFor(nullptr, QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
    HidePanels();
    return false;
}

void TQXMain::HideMainBars() {
    HidePanels();
    HideBars();
}

void TQXMain::HidePanels() {
    if (IsHidePanel) SetMainPanelsVisible(m_owner, false);
}

void TQXMain::ShowPanels() {
    if (IsHidePanel) SetMainPanelsVisible(m_owner, true);
}

void TQXMain::HideBars() {
    if (HideToolBar) SetMainBarsVisible(m_owner, false, true);
}

void TQXMain::ShowBars() {
    // Unlike HideBars, this leaves the widget named "MainPanel" as it is and brings back the tool
    // bars alone.
    if (HideToolBar) SetMainBarsVisible(m_owner, true, false);
}

std::unique_ptr<QSettings> TQXMain::PictureKey() {
    // No value name means no picture is kept, and the result is nullptr without a message. A key
    // that cannot be opened gives nullptr too, but the user is told.
    if (ImageFile.isEmpty()) return nullptr;
    auto key = OpenRegKey();
    if (!key) ShowKeyError();
    return key;
}

QString TQXMain::ChooseBackgroundImage() {
    // The key is opened before the file dialog, so the user is not asked to choose a picture that
    // could not be stored.
    auto key = PictureKey();
    if (!key) return QString();
    TFileChoice choice;
    choice.Owner = m_owner;
    choice.Filter = BackgroundPictureFilter();
    const QString path = ChooseFile(choice);
    if (path.isEmpty()) return QString();
    if (!QFileInfo::exists(path)) {
        QXFun::ShowPrompt(QStringLiteral("图像文件不存在"));
        return QString();
    }
    // Stored as an absolute path, so it still holds when the program is started from another
    // folder.
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!WriteRegKeyString(*key, ImageFile, full)) {
        ShowKeyError();
        return QString();
    }
    return full;
}

QString TQXMain::GetBackgroundImage() {
    auto key = PictureKey();
    if (!key) return QString();
    const QString path = ReadRegKeyString(*key, ImageFile);
    // The file may have been moved or deleted since it was chosen. The result is then empty, but
    // the stored path is kept.
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

void TQXMain::ClearBackgroundImage() {
    auto key = PictureKey();
    if (!key) return;
    key->remove(ImageFile);
    // Writes the removal out now instead of when the settings object is destroyed.
    key->sync();
}
