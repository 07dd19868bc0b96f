#include "AppStart.h"

#include "AllSchemas.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/attachments/AttachmentStoreUnit.h"
#include "shell/DatabaseBackupUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QFileDialog>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

QString PickWithDialog() {
    QString folder;
    if (auto key = OpenRegKey()) folder = ReadRegKeyString(*key, QString::fromLatin1(kRegBackupFolder));
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("选择数据备份文件"), folder);
}

TArchivePicker& Picker() {
    static TArchivePicker picker = PickWithDialog;
    return picker;
}

// Connects; a database file lost where one was set up is never replaced by
// an empty one unasked, or the user would meet an empty program and only
// later find the data gone.
bool ConnectOrRecover(db::Database& database) {
    for (;;) {
        try {
            database.Open();
            return true;
        } catch (const db::EDatabaseMissing& e) {
            const QString lost = QStringLiteral("数据库文件“%1”不存在或者是空的，但这里以前已经建立过数据库，"
                                                "原来的数据可能已被移走、删除或损坏。")
                                     .arg(QDir::toNativeSeparators(e.Path()));
            if (QXFun::AskYesNo(lost + kLineBreak + QStringLiteral("是否用数据备份文件恢复数据库"))) {
                const QString archive = Picker()();
                if (!archive.isEmpty()) {
                    QString reason;
                    const bool restored = RestoreDatabaseFolder(archive, database.Folder(), &reason);
                    ReportRestore(restored, reason);
                    continue;
                }
            }
            if (!QXFun::AskYesNo(QStringLiteral("是否建立一个新的空数据库(原来的数据不在新数据库里)"))) return false;
            database.CreateNew();
            return true;
        }
    }
}

}  // namespace

TArchivePicker SetArchivePicker(TArchivePicker picker) {
    TArchivePicker old = std::move(Picker());
    Picker() = picker ? std::move(picker) : TArchivePicker(PickWithDialog);
    return old;
}

bool CreateDataModule(TDM& dm) {
    RegisterAllSchemas();
    // A restore cut short between its renames leaves no database folder;
    // only that is put right this early, before a second copy of the
    // program is kept out, so that it never meddles with a restore that
    // the first copy is running.
    const QString folder = db::Aliases::Path(QString::fromLatin1(kAliasName));
    if (!folder.isEmpty() && !QFileInfo::exists(folder)) RecoverInterruptedRestore(folder);
    dm.DataModuleCreate();
    return !RunContext.AliasMissing;
}

bool ConnectDataModule(TDM& dm) {
    db::Database& database = *dm.MainDatabase();
    RecoverInterruptedRestore(database.Folder());
    if (!ConnectOrRecover(database)) return false;
    RunContext.DatabaseFolder = QXFun::GetAliasPath(QString::fromLatin1(kAliasName));
    RunContext.DataRoot = DataRootOf(RunContext.DatabaseFolder);
    RunContext.TempFolder = QXFun::GetTempDir();
    // An attachment store that a kill interrupted is finished or undone
    // before any window reads it.
    if (!database.ReadOnly()) SettlePendingAttachments(database, TAttachmentStore(RunContext.DataRoot).Folder());
    // The folder case names the folder: the file's own rights are in order.
    if (database.ReadOnlyFolder())
        QXFun::ShowPrompt(QStringLiteral("数据库文件夹“%1”是只读的(不能在其中建立文件)，现在只能查看数据，所做的修改都不能保存。")
                              .arg(QDir::toNativeSeparators(database.Folder())));
    else if (database.ReadOnly())
        QXFun::ShowPrompt(QStringLiteral("数据库文件“%1”是只读的(没有写入权限)，现在只能查看数据，所做的修改都不能保存。")
                              .arg(QDir::toNativeSeparators(database.FilePath())));
    return true;
}

bool StartDataModule(TDM& dm) { return CreateDataModule(dm) && ConnectDataModule(dm); }
