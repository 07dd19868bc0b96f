#include "SelectClientFieldFormUnit.h"

#include "ClientFieldsUnit.h"

#include "core/DMUnit.h"
#include "framework/QXBaseFormUnit.h"
#include "framework/QXEditUnit.h"
#include "framework/SlotLayoutUnit.h"

#include "platform/Exceptions.h"
#include "platform/db/Database.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QString DatabaseName() { return QString::fromLatin1(kDatabaseName); }

// An empty name compared as text: a null one would bind as NULL, which
// "<>" never passes.
QString Text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// The kinds whose input mode is fixed at "直接输入".
bool IsFixedTypedKind(const QString& kind) {
    for (const char* k : {"编号字段", "名称字段", "备注字段", "地址字段", "联系人员字段", "主管员工字段", "电话字段"})
        if (kind == QString::fromUtf8(k)) return true;
    return false;
}

bool IsOneOf(const QString& column, std::initializer_list<const char*> columns) {
    for (const char* c : columns)
        if (column == QLatin1String(c)) return true;
    return false;
}

}  // namespace

TSelectClientFieldForm::TSelectClientFieldForm(QWidget* parent)
    : TClientDialog(parent, QStringLiteral("SelectClientFieldForm"), QStringLiteral("字段选择窗口"), 369, 149,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    AddLabel(QStringLiteral("字段名称"), 34, 14);
    AddLabel(QStringLiteral("字段选择"), 135, 14);
    AddLabel(QStringLiteral("输入方式选择"), 236, 14);
    QXEdit1 = new TQXEdit(this);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setGeometry(34, 32, 100, 20);
    // Captions are at most 12 bytes of the system code page.
    QXEdit1->setMaxLength(12);
    QXComboBox1 = new TQXComboBox(this);
    QXComboBox1->setObjectName(QStringLiteral("QXComboBox1"));
    QXComboBox1->setGeometry(135, 32, 100, 20);
    QXComboBox1->setInsertPolicy(QComboBox::NoInsert);
    QXComboBox1->addItems(ClientFields::KindTexts());
    QXComboBox1->addItem(QString());
    QXComboBox2 = new TQXComboBox(this);
    QXComboBox2->setObjectName(QStringLiteral("QXComboBox2"));
    QXComboBox2->setEditable(false);
    QXComboBox2->setGeometry(236, 32, 100, 20);
    QXComboBox2->addItems({QString::fromUtf8(ClientFields::kTyped), QString::fromUtf8(ClientFields::kChosen)});
    CheckBox1 = new QCheckBox(QStringLiteral("是排序字段"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->move(34, 56);
    CheckBox1->adjustSize();
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), QRect(107, 112, 75, 25));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(187, 112, 75, 25));
    SetEscButton(Button_ok);
    connect(QXComboBox1, &QComboBox::currentTextChanged, this, [this] { RunGuarded(this, [this] { QXComboBox1Change(); }); });
    ConnectHandlers<TSelectClientFieldForm, QPushButton>(this, &QPushButton::clicked,
                                          {{Button_ok, &TSelectClientFieldForm::Button_okClick}, {Button_Close, &TSelectClientFieldForm::Button_CloseClick}});
    FormCreate();
}

void TSelectClientFieldForm::FormCreate() {
    SetRunContextColours(QXEdit1);
    SetRunContextColours(QXComboBox1);
    SetRunContextColours(QXComboBox2);
}

QString TSelectClientFieldForm::KindToFieldName(const QString& kind) { return ClientFields::KindToFieldName(kind); }

bool TSelectClientFieldForm::LookupFieldSpec(const QString& column, QString& fieldType, int& fieldWidth,
                                             int& displayWidth, QString& findType) {
    const ClientFields::TFieldKind* k = ClientFields::KindOfColumn(column);
    if (!k) return false;
    fieldType = k->FieldType;
    fieldWidth = k->FieldWidth;
    displayWidth = k->DisplayWidth;
    findType = k->FindType;
    return true;
}

void TSelectClientFieldForm::SetMode(const QString& mode, bool enabled) {
    QXComboBox2->setCurrentIndex(QXComboBox2->findText(mode));
    QXComboBox2->setEnabled(enabled);
}

void TSelectClientFieldForm::FormShow() {
    // Setting the boxes is no change of the user's: the kind handler waits.
    const QSignalBlocker block(QXComboBox1);
    QXEdit1->setText(DisplayName);
    const QString presetMode = QString::fromUtf8(FindType == QLatin1String("DT") || FindType == QLatin1String("D")
                                                     ? ClientFields::kChosen
                                                     : ClientFields::kTyped);
    const QString typed = QString::fromUtf8(ClientFields::kTyped);
    const ClientFields::TFieldKind* kind = ClientFields::KindOfColumn(FieldName);
    QXComboBox1->setCurrentIndex(kind ? QXComboBox1->findText(kind->Kind) : -1);
    if (!kind) QXComboBox1->setEditText(QString());
    QXComboBox1->setEnabled(!IsOneOf(FieldName, {"CLIENT_ID", "CLIENT_NAME", "TEXT_NOTE"}));
    if (IsOneOf(FieldName, {"CLIENT_ID", "CLIENT_NAME", "TEXT_NOTE", "CLIENT_ADD", "CLIENT_PHONE", "CLIENT_RELATION_NAME",
                            "CLIENT_EMPLOYEE_NAME"}))
        SetMode(typed, false);
    else
        SetMode(presetMode, !(kind && kind->FieldType == QLatin1String("Date")));
    QXEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectClientFieldForm::QXComboBox1Change() {
    const QString kind = QXComboBox1->currentText();
    if (kind.contains(QStringLiteral("日期字段"))) SetMode(QString::fromUtf8(ClientFields::kChosen), false);
    else if (kind.contains(QStringLiteral("数据字段")) || IsFixedTypedKind(kind))
        SetMode(QString::fromUtf8(ClientFields::kTyped), false);
    else QXComboBox2->setEnabled(true);
}

void TSelectClientFieldForm::Refuse(const QString& text, QWidget* focus) {
    QXFun::ShowPrompt(text);
    if (focus && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
}

void TSelectClientFieldForm::Button_okClick() {
    const QString caption = QXEdit1->text().trimmed();
    if (caption.isEmpty()) {
        ClearSlot();
        return;
    }
    const QString kind = QXComboBox1->currentText().trimmed();
    if (kind.isEmpty()) return Refuse(QStringLiteral("必须选择一个字段"), QXComboBox1);
    if (QXComboBox2->currentText().trimmed().isEmpty()) return Refuse(QStringLiteral("必须选择输入方式"), QXComboBox2);
    if (kind == QStringLiteral("编号字段") && SlotNumber != QLatin1String("1"))
        return Refuse(QStringLiteral("第一个字段才能是\"编号字段\""), QXComboBox1);
    if (kind == QStringLiteral("名称字段") && SlotNumber != QLatin1String("2"))
        return Refuse(QStringLiteral("第二个字段才能是\"名称字段\""), QXComboBox1);
    if (kind == QStringLiteral("备注字段") && SlotNumber != QLatin1String("26"))
        return Refuse(QStringLiteral("最后一个字段才能是\"备注字段\""), QXComboBox1);
    const QString column = KindToFieldName(kind);
    // Another column under the same caption; the slot's own and the new
    // column do not count.
    const double taken = QXFun::GetNumber(DatabaseName(),
                                          QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE WHERE "
                                                         "FIELD_DISPLAY_NAME = ? AND FIELD_NAME <> ? AND FIELD_NAME <> ?"),
                                          {caption, Text(column), Text(FieldName)});
    if (taken > 0) return Refuse(QStringLiteral("字段名称重复"), QXEdit1);
    if (WriteRow(column, caption)) done(QDialog::Accepted);
}

bool TSelectClientFieldForm::WriteRow(const QString& column, const QString& caption) {
    const QVariant row = QXFun::GetRow(DatabaseName(),
                                       QStringLiteral("SELECT FIELD_ORDER, FIELD_DISPLAY_NAME FROM SYS_CLIENT_FIELD_TABLE "
                                                      "WHERE FIELD_NAME = ?"),
                                       {column});
    QString type, findType;
    int width = 0, displayWidth = 0;
    if (!LookupFieldSpec(column, type, width, displayWidth, findType)) {
        Refuse(QStringLiteral("字段类别错误"), nullptr);
        return false;
    }
    const bool exists = row.isValid();
    if (exists) {
        const QVariantList r = row.toList();
        if (QXFun::MoneyTextToFloat(r.value(0).toString()) != QXFun::MoneyTextToFloat(SlotNumber)) {
            Refuse(QStringLiteral("该字段已被定义为：") + r.value(1).toString() + QStringLiteral("\n不能重复定义"),
                   nullptr);
            return false;
        }
    }
    if (QXComboBox2->currentText() == QString::fromUtf8(ClientFields::kChosen) && type == QLatin1String("String"))
        findType = QStringLiteral("DT");
    const QString orderType = CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
    const int slot = int(QXFun::MoneyTextToFloat(SlotNumber));

    db::Database* d = db::Database::Find(DatabaseName());
    if (!d) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(DatabaseName()));
    QSqlDatabase c = d->Connection();
    // The old row goes and the new one comes together, or neither: a slot
    // never loses its column to a failed write.
    db::Transaction t(*d);
    if (column != FieldName && !FieldName.isEmpty()) {
        try {
            db::ExecBound(c, QStringLiteral("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = ?"), {FieldName});
        } catch (const Exception&) {
            Refuse(QStringLiteral("设置保存错误"), nullptr);
            return false;
        }
    }
    const QVariantList values{caption, type, width, displayWidth, findType, orderType, slot, column};
    if (exists)
        db::ExecBound(c,
                      QStringLiteral("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_DISPLAY_NAME = ?, FIELD_TYPE = ?, "
                                     "FIELD_WIDTH = ?, FIELD_DISPLAY_WIDTH = ?, FIELD_FIND_TYPE = ?, FIELD_ORDER_TYPE = ?, "
                                     "FIELD_ORDER = ? WHERE FIELD_NAME = ?"),
                      values);
    else
        db::ExecBound(c,
                      QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                                     "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER, FIELD_NAME) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      values);
    t.commit();
    DisplayName = caption;
    FieldName = column;
    FieldType = type;
    FindType = findType;
    FieldWidth = QString::number(width);
    DisplayWidth = QString::number(displayWidth);
    return true;
}

void TSelectClientFieldForm::ClearSlot() {
    if (!QXComboBox1->isEnabled()) return Refuse(QStringLiteral("该字段是关键字段,必须输入字段名称"), QXEdit1);
    if (!FieldName.isEmpty() &&
        !QXFun::ExecSql(DatabaseName(), QStringLiteral("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = ?"),
                        {FieldName}))
        return Refuse(QStringLiteral("设置保存错误"), nullptr);
    DisplayName = QString::fromUtf8(SlotLayout::kEmptyCaption);
    FieldName.clear();
    FieldType.clear();
    FindType.clear();
    FieldWidth.clear();
    DisplayWidth.clear();
    done(QDialog::Accepted);
}

void TSelectClientFieldForm::Button_CloseClick() { done(QDialog::Rejected); }
