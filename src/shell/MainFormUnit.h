#pragma once

#include "framework/forms/FormUnit.h"
#include "framework/forms/LaunchTableUnit.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPixmap;
class QStatusBar;
class QToolBar;
class TAboutForm;
class TQXButton;
class TQXMain;
class TQXPackTable;
class TQXThread;
struct TStartTiles;

// How a module entry of the main window passes its rights test.
enum class TRightsTest { Browse, Administrator, None };
// Where the program caption of an entry's rights test comes from: a fixed
// text, or a service-record kind's caption, rebuilt from the kind's
// current title at every launch.
enum class TKindCaption { Fixed, FirstManage, SecondManage, FirstReport, SecondReport };

// One row of the launch table: the menu item, the window's form name, the
// rights test and the two options.
struct TLaunchEntry {
    const char* Item;
    const char* FormName;
    const char* Group;
    const char* Program;
    TKindCaption Kind = TKindCaption::Fixed;
    bool MenuAndToolBar = false;
    bool RegisterChildForm = false;
    TRightsTest Rights = TRightsTest::Browse;
};
// Every module entry of the main menu, in menu order.
const QList<TLaunchEntry>& MainLaunchEntries();

// The main window: menus, tool bar, the side buttons and three start panels
// from which every module window opens through one launch routine with its
// rights test; the maintenance commands of "系统管理"; the first-show steps
// (backup question, layout reset, birthday and reminder offers).
//
// It is made before the log-on: creation places it and starts the
// child-window manager, which keeps out a second copy before the database
// is touched; LoadRunContext then reads the captions once the database is
// connected.
class TMainForm : public TForm {
    Q_OBJECT
public:
    // The launch table must outlive the window.
    explicit TMainForm(const TLaunchTable& launch, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Starts drawing the pictures of the first frame on a pool thread; the
    // window made next takes them. The start-up calls it while the splash
    // shows.
    static void PrepareStartPictures();
    // Waits for prepared pictures no window took and drops them.
    static void ForgetStartPictures();

    // ---- components -------------------------------------------------------------
    QMenuBar* MainMenu;
    QStatusBar* QXStatusBar;
    QFrame* Panel1;
    QFrame* CoolBar1;
    QToolBar* ToolBar1;
    QFrame* Bevel5;
    QLabel* Image1;
    QFrame* Panel2;
    QFrame* Panel4;
    QFrame* Panel5;
    QFrame* Panel3;
    QFrame* PanelMain;
    QFrame* PanelShow;
    QFrame* PanelServer;
    QFrame* PanelReport;
    QFrame* PanelBase;
    TQXButton* QXButton1;
    TQXButton* QXButton2;
    TQXButton* QXButton3;
    TQXMain* QXMain;
    TQXPackTable* QXPackTable;
    TQXThread* QXThread;
    // The About window the start-up keeps for the Help menu.
    QPointer<TAboutForm> AboutForm;

    // A menu entry, tool button or start-panel label by its name (nullptr
    // when there is none).
    QAction* Action(const QString& name) const;
    QLabel* Shortcut(const QString& name);
    // The start panel 1..3, built on first use.
    QFrame* StartPanel(int n);

    // False in a second copy of the program: it has said "程序已经运行" and
    // must end without touching the database.
    bool Started() const { return m_started; }
    // Reads the captions, titles and appearance from the connected database
    // and the settings.
    void LoadRunContext();

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormClose(TCloseAction& action) override;

    // The first-show steps: caption, start panel, the backup question, the
    // layout reset, the birthday and reminder offers. Every show runs them
    // once the window has painted.
    void RunShowSteps();
    bool ShowStepsPending() const { return m_showStepsPending; }

    void LayoutPanels();
    void SelectStartPanel(int n);
    bool IsBlocked();
    // The period index of the reminder window for the user's choice, -1
    // when cancelled or nothing was found.
    int AskAwakeRange();
    void BackupDatabase();
    void RestoreDatabase();

    // The launch routine every module entry, tool button, shortcut and
    // window-list entry passes through.
    void LaunchEntry(const QString& item);
    // A double-click on a start-panel shortcut of that menu item.
    void ShortcutDblClick(const QString& item);

    void N5Click();
    void N22Click();
    void N7Click();
    void N56Click();
    void N28Click();
    void N10Click();
    void N6Click();
    void N11Click();
    void F11Click();
    void N2Click();
    void EXITMENUClick();

    // The colour dialog of "改变主窗口颜色"; tests put their own in place.
    using TColorChooser = std::function<std::optional<QColor>(QWidget* owner, const QColor& initial)>;
    static TColorChooser SetColorChooser(TColorChooser chooser);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    // A tile picture, prepared or drawn now.
    QPixmap Tile(const QString& caption, int index, int size);
    void BuildToolBar();
    void BuildPanels();
    void DisableUnbuiltEntries();
    // Lists a start-panel icon or text that launches the menu item.
    void AddShortcut(QLabel* shortcut, const QString& item);
    // False for a module entry whose window no library registered.
    bool EntryRegistered(const QString& item) const;
    void ApplyKindCaptions();
    // Puts the picture behind the start panels; false when it does not load.
    bool ShowBackgroundPicture(const QString& path);
    QString ProgramCaption(const TLaunchEntry& entry) const;
    // Shows a module window over the main window and lists it.
    void ShowModuleWindow(QWidget* window, const QString& formName, bool withMenu, bool registerChildForm,
                          const QString& item);
    void ShowCaptionAndPanel();
    void BirthdayStep(bool& endShow);
    void ReminderStep();
    bool AnyModuleWindowOpen() const;
    // Brings an open module window to the front; false when none is open.
    bool ActivateOpenWindow(const QString& formName);

    const TLaunchTable& m_launch;
    bool m_started = false;
    bool m_showStepsPending = false;
    QAction* m_birthdaySeparator = nullptr;
    QAction* m_imeSeparator = nullptr;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QLabel*> m_shortcuts;
    // The prepared tiles, while the window is built.
    std::shared_ptr<TStartTiles> m_startTiles;
};
