#include "TestSupport.h"

#include "app/AllSchemas.h"
#include "core/RunContext.h"

#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

bool MessageRecorder::Show(QXFun::MessageKind kind, QWidget*, const QString& caption, const QString& text) {
    entries.append({kind, caption, text});
    if (kind != QXFun::MessageKind::Question) return false;
    if (answers.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return false;
    }
    bool a = answers.front();
    answers.pop_front();
    return a;
}

QStringList MessageRecorder::Texts() const {
    QStringList t;
    for (const Entry& e : entries) t << e.text;
    return t;
}

ScopedRecorder::ScopedRecorder() {
    auto r = std::make_unique<MessageRecorder>();
    m_recorder = r.get();
    m_previous = QXFun::SetMessagePresenter(std::move(r));
}

ScopedRecorder::~ScopedRecorder() { QXFun::SetMessagePresenter(std::move(m_previous)); }

void IsolateSettings(const QString& folder) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

TestDatabase::TestDatabase() {
    IsolateSettings(m_dir.filePath(QStringLiteral("settings")));
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
    db::Aliases::Set(QString::fromLatin1(kAliasName), m_dir.filePath(QStringLiteral("Data")));
    RegisterAllSchemas();
    m_dm = std::make_unique<TDM>();
    m_dm->DataModuleCreate();
    m_dm->MainDatabase()->Open();
    RunContext = TRunContext();
    RunContext.DatabaseFolder = Folder();
    RunContext.DataRoot = m_dir.path();
}

TestDatabase::~TestDatabase() {
    m_dm.reset();
    SetClock(nullptr);
}

QString TestDatabase::Folder() const { return m_dir.filePath(QStringLiteral("Data")); }

db::FieldDataLink* BindLineEdit(QLineEdit* edit, db::DataSource* source, const QString& fieldName) {
    auto* link = new db::FieldDataLink(edit);
    link->OnDataChange = [edit, link] {
        db::Field* f = link->GetField();
        QString text = f ? (link->Editing() ? f->AsString() : f->DisplayText()) : QString();
        if (edit->text() != text) edit->setText(text);
    };
    link->OnEditingChange = [link] { link->OnDataChange(); };
    link->OnUpdateData = [edit, link] {
        if (db::Field* f = link->GetField()) f->SetAsString(edit->text());
    };
    QObject::connect(edit, &QLineEdit::textEdited, link, [link] {
        if (link->Edit()) link->Modified();
    });
    QObject::connect(edit, &QLineEdit::editingFinished, link, [link] {
        if (link->Editing()) link->UpdateRecord();
    });
    link->SetDataSource(source);
    link->SetFieldName(fieldName);
    return link;
}
