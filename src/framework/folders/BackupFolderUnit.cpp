/*
 * Finds the backup folder in the registry, asks the user when it is missing or declined, and
 * checks that it exists. Both public functions choose folders through the one replaceable picker,
 * and an empty result tells the caller that there is no folder to use.
 */
#include "BackupFolderUnit.h"

#include "OpenDirDialogUnit.h"

#include "core/QXFun.h"
#include "core/RegistryUnit.h"

namespace {

QString PickWithDialog() {
    TOpenDirDialog dialog;
    return dialog.Execute() ? dialog.GetDirectory() : QString();
}

BackupFolderPicker& Picker() {
    // Created on first use, so a picker can be installed at any time, even during static
    // initialisation.
    static BackupFolderPicker picker = PickWithDialog;
    return picker;
}

// "/data//" and "/data" both become "/data/". Empty text would become the root "/", so a cancelled
// choice must be caught before calling this.
QString WithOneSlash(QString folder) {
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder + QLatin1Char('/');
}

void ShowKeyError() { QXFun::ShowPromptFor(nullptr, QStringLiteral("数据备份保存位置读取错误")); }

const QString kLineBreak = QStringLiteral("\n\r");

}  // namespace

BackupFolderPicker SetBackupFolderPicker(BackupFolderPicker picker) {
    BackupFolderPicker old = std::move(Picker());
    Picker() = picker ? std::move(picker) : BackupFolderPicker(PickWithDialog);
    return old;
}

QString GetBackupFolder(const QString& valueName, bool ask) {
    auto key = OpenRegKey();
    if (!key) {
        ShowKeyError();
        return QString();
    }
    QString folder = ReadRegKeyString(*key, valueName);
    bool pick = folder.isEmpty();
    if (ask) {
        if (!folder.isEmpty() && !QXFun::AskYesNo(QStringLiteral("是否备份文件保存到:\r") + folder)) {
            folder.clear();
            // Declining the stored folder only clears the local copy. If the picker is then
            // cancelled, the result is empty but the registry keeps its old value.
            pick = true;
        }
    } else if (pick) {
        QXFun::ShowPrompt(QStringLiteral("必须选择数据备份保存位置"));
    }
    if (pick) {
        const QString chosen = Picker()();
        if (!chosen.isEmpty()) {
            folder = WithOneSlash(chosen);
            WriteRegKeyString(*key, valueName, folder);
        }
    }
    return folder;
}

QString CheckBackupFolder(const QString& valueName, const QString& folder, bool mayChooseAnew) {
    // The folder without its last "/" and whatever follows it; the root
    // stays the root.
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
    // Whatever follows the last "/" is taken as a file name: "/data/backup/" tests "/data/backup",
    // but "/data/backup" tests "/data". For "/x" the cut leaves nothing, and the next line
    // restores the root.
    QString parent = cut < 0 ? QString() : folder.left(cut);
    if (parent.isEmpty() && folder.startsWith(QLatin1Char('/'))) parent = QStringLiteral("/");
    if (QXFun::IsDirectory(parent)) return WithOneSlash(parent);

    const QString named = QStringLiteral("指定保存数据备份文件的路径是:") + parent + kLineBreak;
    if (!mayChooseAnew) {
        QXFun::ShowPrompt(named + QStringLiteral("此路径不存在,不能保存数据备份文件"));
        return QString();
    }
    const QString noNewFolder = QStringLiteral("没有指定新的保存数据备份文件的路径") + kLineBreak + QStringLiteral("不能备份数据");
    if (!QXFun::AskYesNo(named + QStringLiteral("此路径不存在,是否选择新的保存数据备份文件的路径"))) {
        QXFun::ShowPrompt(noNewFolder);
        return QString();
    }
    // The picker opens only after the user agreed to choose anew; cancelling it gives the same
    // message as refusing.
    const QString chosen = Picker()();
    if (chosen.isEmpty()) {
        QXFun::ShowPrompt(noNewFolder);
        return QString();
    }
    auto key = OpenRegKey();
    if (!key) {
        ShowKeyError();
        return QString();
    }
    WriteRegKeyString(*key, valueName, WithOneSlash(chosen));
    // The new choice has to exist as well; if it does not, the user is told and the result is
    // empty.
    if (QXFun::IsDirectory(chosen)) return WithOneSlash(chosen);
    QXFun::ShowPrompt(QStringLiteral("选择的保存数据备份文件的路径是:") + chosen + kLineBreak +
                      QStringLiteral("此路径不存在,不能保存数据备份文件"));
    return QString();
}
