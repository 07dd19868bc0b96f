/*
 * Lets the user pick the date field that holds the clients' birthday and switches the reminder to
 * match. ChooseBirthdayField reads the date fields, fills the combo box of a modal TSetClientForm
 * and judges the outcome by the combo's text after closing. Field names and captions are kept as
 * parallel lists, so the position of a caption gives its column.
 */
#include "SetClientFormUnit.h"

#include "core/DMUnit.h"
#include "core/SettingTablesUnit.h"
#include "framework/controls/QXEditUnit.h"

#include "platform/db/DataSet.h"

#include <QPushButton>

// CustomizeWindowHint with the title hint alone gives a title bar without a close button.
TSetClientForm::TSetClientForm(QWidget* parent)
    : TClientDialog(parent, QStringLiteral("SetClientForm"), QStringLiteral("生日字段选择设置窗口"), 383, 193,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    AddLabel(QStringLiteral("生日字段选择"), 72, 52);
    QXComboBox1 = new TQXComboBox(this);
    QXComboBox1->setObjectName(QStringLiteral("QXComboBox1"));
    QXComboBox1->setEditable(false);
    QXComboBox1->setGeometry(72, 72, 240, 20);
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), QRect(154, 140, 75, 25));
    SetEscButton(Button_ok);
    connect(Button_ok, &QPushButton::clicked, this, &TSetClientForm::Button_okClick);
}

void TSetClientForm::FormShow() { SetRunContextColours(QXComboBox1); }

void TSetClientForm::Button_okClick() { done(QDialog::Accepted); }

void ChooseBirthdayField(QWidget* owner, const std::function<void(bool)>& showBirthdayMenu) {
    // Emptied first, so that the paths that end without a chosen field leave no birthday column in
    // the run context.
    RunContext.BirthdayField.clear();
    auto fields = QXFun::OpenSql(QString::fromLatin1(kDatabaseName),
                                 QStringLiteral("SELECT FIELD_NAME, FIELD_DISPLAY_NAME FROM SYS_CLIENT_FIELD_TABLE "
                                                "WHERE FIELD_TYPE = ? ORDER BY FIELD_ORDER"),
                                 {QStringLiteral("Date")});
    QStringList names, captions;
    for (fields->First(); !fields->Eof(); fields->Next()) {
        names << fields->Fields(0)->AsString();
        captions << fields->Fields(1)->AsString();
    }
    // Stores the switch and updates the menu together, so the two agree. The callback may be empty
    // and is tested first.
    auto reminder = [&](bool on) {
        SetSetting(QString::fromUtf8(kBirthdayReminderKey), on ? QStringLiteral("是") : QStringLiteral("否"));
        if (showBirthdayMenu) showBirthdayMenu(on);
    };
    if (names.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("客户资料没有日期字段,不能设置客户生日提醒"));
        reminder(false);
        return;
    }
    TSetClientForm dialog(owner);
    // Two empty entries, so that "none" can be chosen.
    dialog.QXComboBox1->addItems(captions + QStringList{QString(), QString()});
    // Nothing is preselected, so pressing OK at once yields an empty text and turns the reminder
    // off.
    dialog.QXComboBox1->setCurrentIndex(-1);
    // The result code is not used; the text left in the combo box decides alone.
    dialog.exec();
    const QString chosen = dialog.QXComboBox1->currentText();
    // Of two date columns with one caption, the later one.
    const qsizetype at = chosen.isEmpty() ? -1 : captions.lastIndexOf(chosen);
    if (at < 0) {
        reminder(false);
        return;
    }
    SetSetting(QString::fromUtf8(kBirthdayFieldKey), names[at]);
    RunContext.BirthdayField = names[at];
    reminder(true);
}
