// The start-up sequence with the set-up and log-on windows put in place:
// which window opens, what ends the program, and the second copy.

#include "TestSupport.h"

#include "app/AppStart.h"
#include "app/StartUp.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/forms/QXMainUnit.h"
#include "shell/MainFormUnit.h"
#include "shell/ShowFormUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class StartUp : public ::testing::Test {
protected:
    StartUp() {
        FreshHome();
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        RunContext = TRunContext();
        TShowForm::SetDisplayTime(0);
        hooks.RunMessageLoop = false;
        hooks.EntryWindows.LogOn = [this] {
            windows << "log-on";
            return logOnAnswer;
        };
        hooks.EntryWindows.SetUp = [this] {
            windows << "set-up";
            return false;
        };
        hooks.MainShown = [this](TMainForm& main) {
            shown = main.isVisible();
            title = main.windowTitle();
        };
    }
    ~StartUp() override {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_RUNTIME_DIR");
    }
    // A machine where the program never ran: its own settings and data.
    void FreshHome() {
        m_home = std::make_unique<QTemporaryDir>();
        IsolateSettings(m_home->filePath("config"));
        QStandardPaths::setTestModeEnabled(false);
        qputenv("XDG_DATA_HOME", m_home->filePath("share").toUtf8());
    }
    // A database made by an earlier run, holding these users.
    void Users(const QStringList& sysUsers) {
        TDM dm;
        ASSERT_TRUE(StartDataModule(dm));
        for (int i = 0; i < sysUsers.size(); ++i)
            ASSERT_TRUE(QXFun::ExecSql(dm.MainDatabase()->DatabaseName(),
                                       "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, ?, ?, '有效')",
                                       {QString::number(i + 1), QString("用户%1").arg(i + 1), sysUsers[i]}));
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QTemporaryDir m_runtime;
    TStartHooks hooks;
    QStringList windows;
    bool logOnAnswer = false;
    bool shown = false;
    QString title;
};

}  // namespace

TEST_F(StartUp, SetUpOpensUntilThereIsAnAdministrator) {
    struct Case {
        QStringList users;
        const char* window;
    };
    const Case cases[] = {{{}, "set-up"}, {{"否", "否"}, "set-up"}, {{"否", "是"}, "log-on"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.users.join(',').toStdString());
        FreshHome();
        Users(c.users);
        windows.clear();
        ScopedRecorder rec;
        EXPECT_EQ(RunStartUp(hooks), 0);
        EXPECT_EQ(windows, QStringList{c.window});
        EXPECT_FALSE(shown);  // both refused: the main window never shows
        EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
    }
}

TEST_F(StartUp, AConfirmedLogOnShowsTheMainWindow) {
    Users({"是"});
    logOnAnswer = true;
    ScopedRecorder rec;
    EXPECT_EQ(RunStartUp(hooks), 0);
    EXPECT_EQ(windows, QStringList{"log-on"});
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, "dozarizi");
}

// A second copy says so and ends before any database file is made or opened.
TEST_F(StartUp, ASecondCopyTouchesNoDatabaseFile) {
    TLaunchTable launch;
    std::unique_ptr<TMainForm> first(TForm::Create<TMainForm>(launch));
    ASSERT_TRUE(first->Started());
    const QString folder = QDir(m_home->filePath("data")).filePath("Data");
    QDir().mkpath(folder);
    db::Aliases::Set(QString::fromLatin1(kAliasName), folder);
    ScopedRecorder rec;
    EXPECT_EQ(RunStartUp(hooks), 0);
    EXPECT_EQ(rec->Texts(), QStringList{"程序已经运行"});
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_TRUE(QDir(folder).isEmpty()) << QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(',').toStdString();
}

// The splash's title is red type over the picture, like its two lines.
TEST(Splash, TitleIsDrawnInRedType) {
    TShowForm splash;
    // Painted with the picture behind it: a red background would also count
    // as red, so only a share of the label's area is allowed.
    const QRect title(splash.TitleLabel->mapTo(&splash, QPoint()), splash.TitleLabel->size());
    const QImage image = splash.grab(title).toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
        }
    EXPECT_GT(red, 20);
    EXPECT_LT(red, image.width() * image.height() / 2);
}
