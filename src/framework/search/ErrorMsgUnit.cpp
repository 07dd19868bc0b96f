/*
 * Builds a dialog with a read-only text box over a save and a close button, and writes the shown
 * text to a file on request. The caller fills Memo1, and FileName too if it wants a proposed name,
 * before the save button is used, because both are read only at that click.
 */
#include "ErrorMsgUnit.h"

#include "framework/folders/DesktopServicesUnit.h"
#include "SelectItemFormUnit.h"

#include "core/QXFun.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

TErrorMsgForm::TErrorMsgForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ErrorMsgForm"));
    setWindowTitle(QStringLiteral("信息显示窗口"));
    resize(560, 400);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Save = new QPushButton(QStringLiteral("保存"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    connect(Button_Save, &QPushButton::clicked, this, &TErrorMsgForm::Button_SaveClick);
    connect(Button_Close, &QPushButton::clicked, this, &TErrorMsgForm::Button_CloseClick);
    CentreOnScreen(this);
}

void TErrorMsgForm::Button_SaveClick() {
    TFileChoice choice;
    choice.Kind = TFileChoiceKind::Save;
    choice.Owner = this;
    choice.Filter = QStringLiteral("txt (*.txt)");
    choice.Proposed = FileName;
    const QString path = ChooseFile(choice);
    if (path.isEmpty()) return;
    QSaveFile file(path);
    QByteArray text = Memo1->toPlainText().toUtf8();
    // Text that does not end in a line break gets one, so "a" is saved as two bytes; empty text
    // stays an empty file.
    if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
    // QSaveFile writes to a temporary file and replaces the target only in commit(). When any of
    // the three steps fails, a file that already had this name keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        QXFun::ShowPrompt(QStringLiteral("文件“%1”保存失败").arg(QDir::toNativeSeparators(path)));
}

void TErrorMsgForm::Button_CloseClick() { close(); }
