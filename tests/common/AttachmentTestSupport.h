#pragma once

#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/search/SelectItemFormUnit.h"
#include "framework/attachments/AttachmentStoreUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Scripted file choices: each call takes the next path (empty: cancelled)
// and records what the window asked.
class ScriptedFiles {
public:
    ScriptedFiles() {
        m_old = SetFileChooser([this](const TFileChoice& c) {
            asked.push_back(c);
            if (paths.empty()) {
                ADD_FAILURE() << "unscripted file choice";
                return QString();
            }
            QString p = paths.front();
            paths.pop_front();
            return p;
        });
    }
    ~ScriptedFiles() { SetFileChooser(m_old); }
    std::deque<QString> paths;
    std::vector<TFileChoice> asked;

private:
    TFileChooser m_old;
};

// Records the links the desktop was asked to open.
class RecordingOpener {
public:
    RecordingOpener() {
        m_old = SetUrlOpener([this](const QUrl& u) {
            opened << u.toLocalFile();
            return true;
        });
    }
    ~RecordingOpener() { SetUrlOpener(m_old); }
    QStringList opened;

private:
    TUrlOpener m_old;
};

// Answers the next modal window once it is up: `act` gets it; a window
// still up afterwards is hidden, so the caller's modal loop ends.
inline void WhenModal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        act(w);
        if (w->isVisible()) w->hide();
    });
}

using TListOpener = void (*)(QWidget*, const TAttachmentHandOver&);

// Opens a member's list with `open` and runs `step` on it while it is up.
inline void WithAttachmentList(TListOpener open, const TAttachmentHandOver& h,
                               const std::function<void(TSelectAttachmentForm*)>& step) {
    WhenModal([&](QWidget* w) {
        auto* l = qobject_cast<TSelectAttachmentForm*>(w);
        ASSERT_TRUE(l);
        step(l);
    });
    open(nullptr, h);
}

// Adds one document through the member's windows, the file chosen from
// `path`; the edit window's class into `editClass` when given.
inline void AddAttachmentThrough(std::deque<QString>& paths, TListOpener open, const TAttachmentHandOver& h,
                                 const QString& path, QString* editClass = nullptr) {
    paths.push_back(path);
    WithAttachmentList(open, h, [&](TSelectAttachmentForm* l) {
        WhenModal([&](QWidget* w) {
            auto* e = qobject_cast<TEditAttachmentForm*>(w);
            ASSERT_TRUE(e);
            if (editClass) *editClass = e->metaObject()->className();
            e->QXDBComboEdit1ButtonClick();
            KeyTo(e, Qt::Key_F8);
        });
        KeyTo(l, Qt::Key_F5);
    });
}

// The first column of every row of a select.
inline QStringList FirstColumn(const QString& databaseName, const QString& sql) {
    auto q = QXFun::OpenSql(databaseName, sql);
    QStringList values;
    for (q->First(); !q->Eof(); q->Next()) values << q->Fields(0)->AsString();
    return values;
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A file of `bytes` named `name` in `folder`; its path.
inline QString WriteSource(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    WriteBytes(path, bytes);
    return path;
}

// The entries of a folder, hidden ones included (a left temporary shows).
inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A child process runs `body` and is killed at `stage` (none: by the body
// itself). Answers whether the kill ended it.
inline bool KilledWhile(const std::function<void()>& body, std::optional<TStoreStage> stage) {
    return DiesByKill([&] {
        SetStoreFaultHook([stage](TStoreStage s) {
            if (stage && *stage == s) KillThisProcess();
            return false;
        });
        try {
            body();
        } catch (...) {
        }
    });
}
