// The main window over a test launch table: captions, the launch routine
// with its rights test, disabled entries, and the first show.

#include "ShellTestSupport.h"

#include "AttachmentTestSupport.h"

#include "core/BirthdayUnit.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/forms/MainCaptionUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/controls/QXButtonUnit.h"
#include "framework/forms/QXMainUnit.h"
#include "framework/search/SelectItemQueryFormUnit.h"
#include "framework/forms/QXChildUnit.h"
#include "reports/fixed/SelectReportFormUnit.h"
#include "shell/MainFormRules.h"
#include "shell/MainFormUnit.h"
#include "shell/PasswordChangeUnit.h"
#include "shell/ShellWindowsUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// A module window of the base forms, launched under whatever form name the
// test registers it.
class TLaunchProbeForm : public TQXBaseForm {
    Q_OBJECT
public:
    using TQXBaseForm::TQXBaseForm;
};

class MainWindowTest : public ShellTest {
protected:
    MainWindowTest() {
        // The single-instance lock lives in the runtime folder: one per test.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        RunContext.UserId = "01";
        RunContext.UserName = "张三";
        RunContext.Today = "2026-12-15";
        SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 30)); });
    }
    ~MainWindowTest() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != form) delete w;
        delete form;
        qunsetenv("XDG_RUNTIME_DIR");
    }
    // The main window as the start-up makes it, once the database is open.
    TMainForm& Make() {
        form = TForm::Create<TMainForm>(launch);
        EXPECT_TRUE(form->Started());
        form->LoadRunContext();
        return *form;
    }
    void Probe(const QString& formName) {
        launch.Register(formName, [this, formName](QWidget* owner) {
            ++made[formName];
            auto* w = TForm::Create<TLaunchProbeForm>(owner);
            w->setObjectName(formName);
            return w;
        });
    }
    // Shows the window and lets its first-show steps run after its paint.
    void Show() {
        form->show();
        for (int i = 0; i < 200 && (form->ShowStepsPending() || !m_stepsRan); ++i) {
            QCoreApplication::processEvents();
            m_stepsRan = !form->ShowStepsPending();
            QTest::qWait(1);
        }
        QCoreApplication::processEvents();
    }
    bool m_stepsRan = false;
    QAction* A(const char* name) { return form->Action(QString::fromLatin1(name)); }
    void Deliver() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList Listed() const {
        QStringList names;
        for (const auto& c : form->QXMain->Children()) names << c.FormName;
        return names;
    }

    QTemporaryDir m_runtime;
    TLaunchTable launch;
    QHash<QString, int> made;
    TMainForm* form = nullptr;
};

void DoubleClick(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST_F(MainWindowTest, CaptionFollowsTheCompanyRow) {
    Make();
    EXPECT_EQ(form->windowTitle(), "dozarizi");
    EXPECT_EQ(RunContext.ClientIdCaption, "客户编号");
    EXPECT_EQ(RunContext.EmployeeNameCaption, "员工姓名");
    Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES ('G001', 'G002', 'ACME')");
    form->LoadRunContext();
    EXPECT_EQ(form->windowTitle(), "ACMEdozarizi");
    // A module window that renames the company posts the new caption.
    PostMainCaption("新公司dozarizi");
    QCoreApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), "新公司dozarizi");
}

// The client list's settings show and hide the birthday entry with its
// separator.
TEST_F(MainWindowTest, TheBirthdayEntryFollowsTheClientSettings) {
    Make();
    QAction* entry = A("N62");
    ASSERT_FALSE(entry->isVisible());
    const QList<QAction*> items = form->findChild<QMenu*>("MenuArchive")->actions();
    QAction* separator = items.value(items.indexOf(entry) - 1);
    ASSERT_TRUE(separator && separator->isSeparator());
    for (bool visible : {true, false}) {
        PostBirthdayEntry(visible);
        QCoreApplication::processEvents();
        EXPECT_EQ(entry->isVisible(), visible);
        EXPECT_EQ(separator->isVisible(), visible);
    }
}

// A renamed first-kind title reaches the menu, the tool button, the panel
// label and the rights test of the next launch.
TEST_F(MainWindowTest, RenamedTitleReachesCaptionsAndTheRightsTest) {
    ASSERT_TRUE(SetServiceKindTitle(TServiceKind::First, "回访记录"));
    Probe("ClientDemandForm");
    Make();
    EXPECT_EQ(A("N23")->text(), "回访记录资料管理");
    EXPECT_EQ(A("ToolButton5")->toolTip(), "回访记录资料管理");
    EXPECT_EQ(form->Shortcut("Label18")->text(), "回访记录资料管理");
    EXPECT_EQ(A("N55")->text(), "回访记录资料统计报表");
    EXPECT_EQ(form->Shortcut("Label12")->text(), "回访记录资料统计报表");
    EXPECT_EQ(A("N14")->text(), "客户投诉资料管理");

    A("N23")->trigger();
    EXPECT_EQ(rec->Texts(), QStringList{"您没有在程序\"回访记录资料管理\"中的权限"});
    EXPECT_EQ(made.value("ClientDemandForm"), 0);
    rec->Clear();
    Grant("01", "客户服务管理", "回访记录资料管理");
    A("ToolButton5")->trigger();
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(made.value("ClientDemandForm"), 1);
    EXPECT_EQ(Listed(), QStringList{"ClientDemandForm"});
}

// A kind renamed while the program runs (the title dialog) posts its new
// captions: the menu entries and the tool-button hint follow at once.
TEST_F(MainWindowTest, APostedRenameRecaptionsTheKindsEntriesAtOnce) {
    Make();
    RunContext.FirstKindManageCaption = "随访资料管理";
    RunContext.FirstKindReportCaption = "随访资料统计报表";
    PostKindCaptions();
    EXPECT_EQ(A("N23")->text(), "客户回访资料管理");  // not before the message arrives
    QCoreApplication::processEvents();
    EXPECT_EQ(A("N23")->text(), "随访资料管理");
    EXPECT_EQ(A("ToolButton5")->toolTip(), "随访资料管理");
    EXPECT_EQ(A("N55")->text(), "随访资料统计报表");
    EXPECT_EQ(A("N14")->text(), "客户投诉资料管理");
}

TEST_F(MainWindowTest, LaunchRefusesWithoutTheRightOrWhileMaintenanceRuns) {
    Probe("ClientForm");
    Probe("ClientEndproductForm");
    Probe("UserForm");
    Make();
    struct Case {
        const char* item;
        bool maintenance;
        const char* prompt;
    };
    const Case cases[] = {
        {"N13", false, "您没有在程序\"客户资料录入编辑\"中的权限"},
        {"USERMENU", false, "您没有在程序\"人员管理\"中的权限"},
        {"N53", true, "当数据备份与恢复窗口打开时,不能打开其它的窗口"},
    };
    Grant("01", "客户服务管理", "产品销售资料管理");
    for (const Case& c : cases) {
        rec->Clear();
        form->QXMain->MaintenanceOpen = c.maintenance;
        A(c.item)->trigger();
        EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(c.prompt)}) << c.item;
        EXPECT_TRUE(Listed().isEmpty()) << c.item;
    }
    EXPECT_TRUE(made.isEmpty());
    // The shortcut reaches the same test.
    form->QXMain->MaintenanceOpen = false;
    rec->Clear();
    DoubleClick(form->Shortcut("Image9"));
    EXPECT_EQ(rec->Texts(), QStringList{"您没有在程序\"客户资料录入编辑\"中的权限"});
    // An administrator passes the users entry.
    RunContext.IsAdministrator = true;
    rec->Clear();
    A("USERMENU")->trigger();
    EXPECT_TRUE(rec->Texts().isEmpty());
    EXPECT_EQ(made.value("UserForm"), 1);
}

TEST_F(MainWindowTest, AnOpenWindowIsBroughtForwardNotMadeTwice) {
    RegisterShellWindows(launch);
    Make();
    A("CHANGEPASSWORDMENU")->trigger();
    A("CHANGEPASSWORDMENU")->trigger();
    Deliver();
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TPasswordChangeForm*>(w) && w->isVisible()) ++windows;
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(Listed(), QStringList{"PasswordChangeForm"});
    // Its close takes it off the window list.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TPasswordChangeForm*>(w)) d->Button_CloseClick();
    Deliver();
    Deliver();
    EXPECT_TRUE(Listed().isEmpty());
}

// A module window is a dialog of the main window, the one kind of window an
// X11 window manager keeps above its owner: a click on the maximised main
// window does not hide it.
TEST_F(MainWindowTest, ModuleWindowsAreDialogsOfTheMainWindow) {
    Probe("ClientEndproductForm");
    RegisterShellWindows(launch);
    Make();
    form->show();
    Grant("01", "客户服务管理", "产品销售资料管理");
    A("N53")->trigger();
    A("CHANGEPASSWORDMENU")->trigger();
    Deliver();
    ASSERT_EQ(Listed().size(), 2);
    int seen = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == form || !w->isVisible() || !w->findChild<TQXChild*>()) continue;
        ++seen;
        const char* name = w->metaObject()->className();
        EXPECT_EQ(w->parentWidget(), form) << name;
        EXPECT_EQ(w->windowType(), Qt::Dialog) << name;
        ASSERT_NE(w->windowHandle(), nullptr) << name;
        EXPECT_EQ(w->windowHandle()->transientParent(), form->windowHandle()) << name;
    }
    EXPECT_EQ(seen, 2);
}

// An entry without a registered window is disabled with its tool button and
// shortcuts, and the menu lock of a module window never turns it on.
TEST_F(MainWindowTest, UnbuiltEntriesStayDisabledThroughTheMenuLock) {
    Probe("ClientEndproductForm");
    Probe("ClientSellPayMoneyForm");
    Make();
    form->show();
    rec->Clear();
    for (const char* name : {"N13", "ToolButton2", "N40"}) EXPECT_FALSE(A(name)->isEnabled()) << name;
    EXPECT_FALSE(form->Shortcut("Image9")->isEnabled());
    EXPECT_FALSE(form->Shortcut("Label4")->isEnabled());
    EXPECT_TRUE(A("N54")->isEnabled());
    // With no window open there is nothing to close: an unbuilt icon says
    // nothing.
    DoubleClick(form->Shortcut("Image9"));
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();

    Grant("01", "客户服务管理", "产品销售资料管理");
    A("N53")->trigger();
    Deliver();
    ASSERT_EQ(Listed(), QStringList{"ClientEndproductForm"});
    EXPECT_FALSE(A("N54")->isEnabled());
    EXPECT_FALSE(A("ToolButton7")->isEnabled());
    // Closing the open window would not build this one either.
    DoubleClick(form->Shortcut("Image9"));
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
    DoubleClick(form->Shortcut("Image6"));
    EXPECT_EQ(rec->Texts(), QStringList{"请先关闭打开的其它窗口"});
    A("ToolButton8")->trigger();  // the payments button does nothing meanwhile
    EXPECT_EQ(made.value("ClientSellPayMoneyForm"), 0);

    FindModuleWindow("ClientEndproductForm");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TLaunchProbeForm*>(w)) w->close();
    Deliver();
    EXPECT_TRUE(A("N54")->isEnabled());
    EXPECT_TRUE(A("ToolButton7")->isEnabled());
    EXPECT_FALSE(A("N13")->isEnabled());
    EXPECT_FALSE(A("ToolButton2")->isEnabled());
}

// "改变主窗口图像": the choice window puts a picked picture behind the start
// panels and keeps its path, or clears both; closed unconfirmed, it changes
// nothing.
TEST_F(MainWindowTest, TheBackgroundPictureIsSetAndCleared) {
    QTemporaryDir dir;
    const QString picture = QFileInfo(dir.filePath("back.bmp")).absoluteFilePath();
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    Make();
    Show();
    ASSERT_TRUE(A("N6")->isEnabled());
    ScriptedFiles files;
    files.paths = {picture};
    // 0 closes the choice window, 1 and 2 confirm that option.
    const auto choose = [](int option) {
        QTimer::singleShot(0, [option] {
            auto* d = qobject_cast<TSelectReportForm*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), "操作选择窗口");
            EXPECT_EQ(d->RadioButton1->text(), "设置新的窗口背景图像");
            EXPECT_EQ(d->RadioButton2->text(), "清除窗口背景图像");
            EXPECT_TRUE(d->RadioButton1->isChecked());
            if (option == 0) {
                d->close();
                return;
            }
            (option == 1 ? d->RadioButton1 : d->RadioButton2)->setChecked(true);
            d->Button_ok->click();
        });
    };
    choose(1);
    A("N6")->trigger();
    EXPECT_FALSE(form->Image1->isHidden());
    EXPECT_EQ(form->Image1->pixmap().size(), QSize(8, 8));
    EXPECT_EQ(form->QXMain->GetBackgroundImage(), picture);
    // Shown again, it runs its first-show steps again.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ShowStepsPending());
    Show();

    choose(0);
    A("N6")->trigger();
    EXPECT_FALSE(form->Image1->isHidden());
    EXPECT_EQ(form->QXMain->GetBackgroundImage(), picture);

    choose(2);
    A("N6")->trigger();
    EXPECT_TRUE(form->Image1->isHidden());
    EXPECT_EQ(form->QXMain->GetBackgroundImage(), "");
    EXPECT_EQ(files.asked.size(), 1u);
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(MainWindowTest, SideButtonsChooseTheStartPanel) {
    Make();
    form->SelectStartPanel(2);
    EXPECT_EQ(form->QXButton2->BevelStyle(), bbLowered);
    EXPECT_EQ(form->QXButton2->palette().color(QPalette::ButtonText), QColor(Qt::yellow));
    EXPECT_EQ(form->QXButton1->BevelStyle(), bbRaised);
    EXPECT_EQ(form->PanelShow->children().last(), form->PanelReport);
    form->SelectStartPanel(4);  // changes nothing
    EXPECT_EQ(form->PanelShow->children().last(), form->PanelReport);
}

// The window opens on the first start panel; the other two are made when
// first needed, with their shortcuts enabled as their entries are built and
// placed where the first one is.
TEST_F(MainWindowTest, LaterStartPanelsMatchTheFirst) {
    Probe("EndproductTypeForm");
    Make();
    form->show();
    EXPECT_EQ(form->PanelShow->children().last(), form->PanelServer);
    EXPECT_EQ(form->QXButton1->BevelStyle(), bbLowered);
    // The entry of N32 is built: its icon on the third panel and its text
    // on the second are enabled, their neighbours not.
    EXPECT_TRUE(form->Shortcut("Image25")->isEnabled());
    EXPECT_FALSE(form->Shortcut("Image27")->isEnabled());
    EXPECT_TRUE(form->Shortcut("Label16")->isEnabled());
    EXPECT_FALSE(form->Shortcut("Label17")->isEnabled());
    EXPECT_EQ(form->PanelShow->children().last(), form->PanelServer);  // a look-up keeps the panel in view
    form->SelectStartPanel(3);
    EXPECT_EQ(form->PanelShow->children().last(), form->PanelBase);
    EXPECT_TRUE(form->PanelBase->isVisible());
    EXPECT_EQ(form->PanelBase->geometry(), form->PanelServer->geometry());
}

// Tiles drawn on a pool thread while the start-up goes on are the ones the
// window draws itself, at the same tool buttons and icons.
TEST_F(MainWindowTest, PreparedTilesAreTheOnesTheWindowDraws) {
    const auto tiles = [this] {
        QList<QImage> images;
        for (const char* name : {"ToolButton2", "ToolButton7", "ToolButton5", "ToolButton4"})
            images << form->Action(QString::fromLatin1(name))->icon().pixmap(28, 28).toImage();
        for (const char* name : {"Image9", "Image2", "Image10", "Image5"})
            images << form->Shortcut(QString::fromLatin1(name))->pixmap().toImage();
        return images;
    };
    Make();
    const QList<QImage> drawn = tiles();
    delete form;
    form = nullptr;
    TMainForm::PrepareStartPictures();
    Make();
    EXPECT_EQ(tiles(), drawn);
    // Pictures no window takes are waited for and dropped.
    TMainForm::PrepareStartPictures();
    TMainForm::ForgetStartPictures();
}

// ---- first show -------------------------------------------------------------------------

namespace {

const char* const kLayoutTables[] = {"SYS_SELECT_CLIENT_DEMAND_TABLE", "SYS_CLIENT_DEMAND_QUERY_TABLE",
                                     "SYS_CLIENT_DEMAND_TABLE",        "SYS_SELECT_CLIENT_TRUCK_TABLE",
                                     "SYS_CLIENT_TRUCK_QUERY_TABLE",   "SYS_CLIENT_TRUCK_TABLE"};

}  // namespace

// The user's marks empty his layout tables of both kinds and go; another
// user's rows and mark stay for his own start.
TEST_F(MainWindowTest, FirstShowConsumesTheUsersLayoutMarks) {
    for (const char* table : kLayoutTables) {
        Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) VALUES "
                            "('01', 'F', 'G', 'A', 1, 1), ('01', 'F', 'G', 'B', 1, 2), ('02', 'F', 'G', 'A', 1, 1)")
                 .arg(table));
    }
    Exec("INSERT INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) VALUES ('01', 'GDEMAND_SHOW_NAME'), "
         "('01', 'GTRUCK_SHOW_NAME'), ('02', 'GTRUCK_SHOW_NAME')");
    Make();
    Show();
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();  // no backup right: no question
    for (const char* table : kLayoutTables) {
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = '01'").arg(table)), 0) << table;
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = '02'").arg(table)), 1) << table;
    }
    EXPECT_EQ(Row("SELECT group_concat(USE_ID || DBGRID_NAME) FROM SYS_DBGRID_UPDATE_TABLE"),
              QStringList{"02GTRUCK_SHOW_NAME"});
}

// The start-up backup question goes only to users who may back up, and not
// at all with automatic backups switched off.
TEST_F(MainWindowTest, BackupQuestionNeedsTheRightAndTheSwitch) {
    Grant("01", "系统管理", "数据备份管理");
    Make();
    rec->answers = {false};
    Show();
    EXPECT_EQ(rec->Texts(), QStringList{"是否备份数据 ?"});
    form->hide();
    rec->Clear();
    SetSetting(kNoAutoBackupKey, "是");
    Show();
    EXPECT_TRUE(rec->Texts().isEmpty());
}

namespace {

struct RangeCase {
    int choice;
    QDate today;
    const char* from;
    const char* to;
    int index;
};
const RangeCase kRanges[] = {
    {1, QDate(2026, 12, 15), "", "2026-12-15", 0},
    {2, QDate(2026, 12, 15), "2026-12-15", "2026-12-15", 1},
    {3, QDate(2026, 12, 31), "2026-12-28", "2027-01-03", 4},  // a week across the year end
    {3, QDate(2026, 12, 28), "2026-12-28", "2027-01-03", 4},  // Monday itself
    {3, QDate(2027, 1, 3), "2026-12-28", "2027-01-03", 4},    // Sunday itself
    {4, QDate(2028, 2, 10), "2028-02-01", "2028-02-29", 7},   // a leap February
    {4, QDate(2027, 2, 10), "2027-02-01", "2027-02-28", 7},
    {0, QDate(2026, 12, 15), "", "", -1},
};

}  // namespace

TEST_F(MainWindowTest, ReminderRangesAndTheirCounts) {
    for (const RangeCase& c : kRanges) {
        const MainFormRules::TAwakeRange r = MainFormRules::AwakeRange(c.choice, c.today);
        EXPECT_EQ(r.From, c.from) << c.choice << " " << c.today.toString().toStdString();
        EXPECT_EQ(r.To, c.to) << c.choice;
        EXPECT_EQ(r.Index, c.index) << c.choice;
    }
    // Without the reminders' table nothing is found.
    EXPECT_EQ(MainFormRules::CountReminders(t.Db(), MainFormRules::AwakeRange(1, QDate(2026, 12, 15))), 0);
    StandIn("CREATE TABLE QX_CLIENT_AWAKE_TABLE (AWAKE_ID TEXT, CLIENT_RECORD_ID TEXT, AWAKE_DATE DATE, STATUS TEXT)");
    Exec("INSERT INTO QX_CLIENT_AWAKE_TABLE VALUES ('1', 'C', '2026-12-27', '有效提醒'), ('2', 'C', '2026-12-28', "
         "'有效提醒'), ('3', 'C', '2027-01-03', '有效提醒'), ('4', 'C', '2027-01-04', '有效提醒'), "
         "('5', 'C', '2026-12-30', '作废提醒')");
    EXPECT_EQ(MainFormRules::CountReminders(t.Db(), MainFormRules::AwakeRange(3, QDate(2026, 12, 31))), 2);
    EXPECT_EQ(MainFormRules::CountReminders(t.Db(), MainFormRules::AwakeRange(1, QDate(2026, 12, 31))), 2);
    EXPECT_EQ(MainFormRules::CountReminders(t.Db(), MainFormRules::AwakeRange(4, QDate(2027, 2, 1))), 0);

    // The choice window: this month holds none, so nothing opens.
    Make();
    SetClock([] { return QDateTime(QDate(2027, 2, 1), QTime(9, 0)); });
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TSelectItemQueryForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->findChildren<QRadioButton*>().value(3)->setChecked(true);
        d->Button_ok->click();
    });
    EXPECT_EQ(form->AskAwakeRange(), -1);
    EXPECT_EQ(rec->Texts(), QStringList{"没有符合条件的事务提醒记录"});
}

// The birthday column from the switch enters the statement only when it is
// a configured date field and a column of the clients' table; the offer
// hands the window the count and today's condition.
TEST_F(MainWindowTest, BirthdayOfferChecksTheColumnAndHandsTheWindowItsCondition) {
    StandIn("CREATE TABLE SYS_CLIENT_FIELD_TABLE (FIELD_NAME TEXT PRIMARY KEY, FIELD_DISPLAY_NAME TEXT, FIELD_TYPE TEXT)");
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE VALUES ('DATE_FIELD1', '生日', 'Date'), ('TEXT_FIELD1', '备注', 'String')");
    StandIn("CREATE TABLE QX_CLIENT_TABLE (CLIENT_RECORD_ID TEXT, DATE_FIELD1 DATE, TEXT_FIELD1 TEXT)");
    Exec("INSERT INTO QX_CLIENT_TABLE VALUES ('1', '1980-12-15', ''), ('2', '1990-12-15', ''), ('3', '1990-12-16', '')");
    for (const char* hostile : {"TEXT_FIELD1", "DATE_FIELD1) OR (1=1", "NO_SUCH", ""})
        EXPECT_EQ(CheckedBirthdayField(t.Db(), hostile), "") << hostile;
    ASSERT_EQ(CheckedBirthdayField(t.Db(), "date_field1"), "DATE_FIELD1");
    EXPECT_EQ(CountBirthdays(t.Db(), "DATE_FIELD1", QDate(2026, 12, 15), 0), 2);

    TBirthdayStart handed;
    launch.Register("ClientBirthdayQueryForm", [](QWidget* owner) { return TForm::Create<TLaunchProbeForm>(owner); });
    launch.RegisterBirthdayStart([&](QWidget* owner, const TBirthdayStart& start) {
        handed = start;
        return TForm::Create<TLaunchProbeForm>(owner);
    });
    Grant("01", "客户服务管理", "客户资料录入编辑");
    SetSetting(kBirthdayReminderKey, "是");
    SetSetting(kBirthdayFieldKey, "DATE_FIELD1");
    Make();
    EXPECT_FALSE(A("N62")->isVisible());
    rec->answers = {true};
    Show();
    EXPECT_EQ(rec->Texts(), QStringList{"今天日期：2026年12月15日\r\n有 2 个客户今天过生日,是否显示今天过生日的客户资料 ?"});
    EXPECT_TRUE(A("N62")->isVisible());
    EXPECT_EQ(handed.Heading, "有 2 个今天过生日的客户");
    EXPECT_EQ(handed.SearchDescription, "2026年12月15日");
    EXPECT_EQ(QXFun::GetNumber(t.Name(), "SELECT COUNT(*) FROM QX_CLIENT_TABLE WHERE " + handed.Filter.text,
                               handed.Filter.params),
              2);
    EXPECT_EQ(Listed(), QStringList{"ClientBirthdayQueryForm"});
}

// The reminder offer: only with the user's switch and the browse right of
// the reminder module; a chosen range with valid reminders hands the
// window the valid-only condition and the range's node.
TEST_F(MainWindowTest, ReminderOfferNeedsTheSwitchAndTheBrowseRight) {
    StandIn("CREATE TABLE QX_CLIENT_AWAKE_TABLE (AWAKE_ID TEXT, CLIENT_RECORD_ID TEXT, AWAKE_DATE DATE, STATUS TEXT)");
    Exec("INSERT INTO QX_CLIENT_AWAKE_TABLE VALUES ('1', 'C', '2026-12-14', '有效提醒')");
    Exec("INSERT INTO SYS_AWAKE_TABLE (NAME_ID, AUTO_ID, USE_ID) VALUES ('启动事务提醒', '是', '01')");
    TAwakeStart handed;
    int offered = 0;
    launch.Register("ClientAwakeForm", [](QWidget* owner) { return TForm::Create<TLaunchProbeForm>(owner); });
    launch.RegisterAwakeStart([&](QWidget* owner, const TAwakeStart& start) {
        ++offered;
        handed = start;
        return TForm::Create<TLaunchProbeForm>(owner);
    });
    // Without the browse right: no question at all.
    Make();
    Show();
    EXPECT_EQ(offered, 0);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    form->hide();
    delete form;
    form = nullptr;

    Grant("01", "客户服务管理", "事务提醒资料管理");
    Make();
    // The question comes once the window has painted: wait for it.
    std::function<void(int)> answer = [&answer](int tries) {
        auto* d = qobject_cast<TSelectItemQueryForm*>(QApplication::activeModalWidget());
        if (!d) {
            if (tries > 0) QTimer::singleShot(5, [&answer, tries] { answer(tries - 1); });
            else ADD_FAILURE() << "no range question";
            return;
        }
        d->findChildren<QRadioButton*>().value(0)->setChecked(true);
        d->Button_ok->click();
    };
    QTimer::singleShot(0, [&answer] { answer(200); });
    Show();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(handed.Filter, "STATUS = '有效提醒'");
    EXPECT_EQ(handed.PeriodIndex, 0);
    EXPECT_TRUE(handed.StartFlag);
    EXPECT_EQ(Listed(), QStringList{"ClientAwakeForm"});
}

#include "test_main_form.moc"
