#pragma once

#include "QXChildUnit.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QLocalServer;
class QLockFile;
class QMenuBar;
class QSettings;

// The picture files offered for the main window's background: .bmp, .jpg
// and .jpeg in any letter case.
QString BackgroundPictureFilter();

// Placed once on the main window: keeps the list of open module windows and
// mirrors it in the window menu "打开的窗口", hides and shows the main
// window's panels and tool bars while module windows are on screen, answers
// the browse right, refuses to let the main window close while a module
// window is open, lets only one copy of the program run, and keeps the
// path of the background picture in the settings.
//
// Module windows report through the three registered messages their
// per-form component posts to the main window with the window key; the list
// is updated when a message is handled, so a window may be gone already by
// then, and a window whose close notice never came is dropped the next time
// it is looked for.
class TQXMain : public QObject {
    Q_OBJECT
public:
    // A second one on the same window raises EInvalidOperation("TQXMain").
    explicit TQXMain(QWidget* owner);
    ~TQXMain() override;

    // ---- published properties --------------------------------------------------
    bool HideToolBar = false;
    bool IsHidePanel = true;
    QString DataBaseName;
    QPointer<QMenuBar> MainMenu;
    int MainMenuIndex = 0;
    // The settings value that holds the background picture's path.
    QString ImageFile;

    // Set while a maintenance window is open; any close notice clears it.
    bool MaintenanceOpen = false;

    QWidget* Owner() const { return m_owner; }

    // Hooks the main window, registers the messages and keeps out a second
    // copy of the program. False when another copy runs: it was told to come
    // forward, the prompt "程序已经运行" was shown, and the caller ends.
    bool Start();
    // The same guard on its own, named after a title (hashed, so no title
    // can steer the path of the lock).
    bool CheckSingleInstance(const QString& title);

    // 1 when the named module window is open (it is brought to the front and
    // restored), else 0.
    int FindAndActivate(const QString& formName);
    bool HasBrowseRight(const QString& groupCaption, const QString& programCaption, const QString& userId);
    void RegisterChild(const QString& formName, WId handle, std::function<void()> click, const QString& caption);
    void RegisterChildForm(TQXChild* child, const QString& formName, std::function<void()> click,
                           const QString& caption, WId handle);

    void HideMainBars();
    void HidePanels();
    void ShowPanels();
    void HideBars();
    void ShowBars();

    // The picked picture's path, stored; empty when cancelled, when the file
    // is gone ("图像文件不存在") or when nothing is to be stored.
    QString ChooseBackgroundImage();
    // The stored path when that file exists, else empty.
    QString GetBackgroundImage();
    void ClearBackgroundImage();

    // One listed module window, newest first.
    struct TChildForm {
        WId Key = 0;
        bool Visible = false;
        QString FormName;
        QPointer<QAction> MenuItem;
    };
    const QList<TChildForm>& Children() const { return m_children; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HandleMessage(int type, WId key);
    bool MainFormClose();
    int FindByHandle(WId key) const;
    int FindByName(const QString& formName) const;
    bool AnyVisible() const;
    void Drop(int index);
    void BringForward();
    // The settings key of the picture; nullptr when there is nothing to keep
    // or the key is unavailable (then said so).
    std::unique_ptr<QSettings> PictureKey();

    QWidget* m_owner;
    QList<TChildForm> m_children;
    int m_hideType = 0;
    int m_showType = 0;
    int m_closeType = 0;
    bool m_started = false;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

// The live window of a module: a top-level window of class "T" + form name
// that is still on screen; nullptr when there is none.
QWidget* FindModuleWindow(const QString& formName);
