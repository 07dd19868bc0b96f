#include "DMUnit.h"

#include "PickListTables.h"
#include "QXFun.h"
#include "RunContext.h"

#include "platform/Settings.h"
#include "platform/db/DataSet.h"

#include <QDir>
#include <QFileInfo>

const char* CoreSchemaSql();

TDM* DM = nullptr;

void RegisterCoreSchema() {
    // The registry keeps the text it is given, so the text lives as long as
    // the program.
    static const QByteArray sql = QByteArray(CoreSchemaSql()) + PickListSchemaSql();
    db::Schema::Register(QStringLiteral("core"), 1, sql.constData());
}

TDM::TDM(QObject* parent)
    : QObject(parent),
      m_mainDatabase(new db::Database(QString::fromLatin1(kDatabaseName), QString::fromLatin1(kAliasName), this)) {
    // Date fields read text in the program's own date format.
    db::SetDateParser([](const QString& text, QDate& date) { return QXFun::TryParseDate(text, date); });
    DM = this;
}

TDM::~TDM() {
    DataModuleDestroy();
    if (DM == this) DM = nullptr;
}

QString TDM::AliasMissingText(const QString& folder) {
    return QStringLiteral("1.没有找到软件设置的数据库文件夹：数据库连接“%1”所指的文件夹“%2”不存在。"
                          "该设置保存在“%3”中，如果数据文件夹已被移动，请把该设置改为新的文件夹后重新打开软件。")
               .arg(QString::fromLatin1(kAliasName), QDir::toNativeSeparators(folder),
                    QDir::toNativeSeparators(Settings::Location())) +
           QStringLiteral("\n\r") +
           QStringLiteral("2.如果有录入的数据，不要删除以前的数据文件夹；数据可以用最新的数据备份恢复。");
}

void TDM::DataModuleCreate() {
    const QString alias = QString::fromLatin1(kAliasName);
    QString folder = db::Aliases::EnsureDefault(alias);
    if (!QFileInfo(folder).isDir()) {
        QXFun::ShowPrompt(AliasMissingText(folder));
        RunContext.AliasMissing = true;
        return;
    }
    // Disconnected until the main window connects; keep the connection once
    // it is made.
    m_mainDatabase->Close();
    m_mainDatabase->SetKeepConnection(true);
}

void TDM::DataModuleDestroy() { m_mainDatabase->Close(); }
