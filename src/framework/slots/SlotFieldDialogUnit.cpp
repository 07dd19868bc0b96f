/*
 * Edits the settings of one field slot, stored as a row of the rules' table with the column name
 * in FIELD_NAME and the slot number in FIELD_ORDER. ReadSlotRow loads the row into the values,
 * Show puts them into the controls, and KindChange adjusts the input mode when the user picks
 * another kind. Confirm checks the input, then removes the row for a blank caption or writes it.
 * The values change only after the database work has succeeded, so they keep matching the stored
 * row.
 */
#include "SlotFieldDialogUnit.h"

#include "framework/controls/QXEditUnit.h"
#include "SlotLayoutUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QueryConditions.h"
#include "core/RunContext.h"

#include "platform/Exceptions.h"
#include "platform/db/Database.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

namespace SlotFieldDialog {

namespace {

QString DatabaseName() { return QString::fromLatin1(kDatabaseName); }

// An empty name compared as text: a null one would bind as NULL, which
// "<>" never passes.
QString Text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// The mode must be one of the texts AddDialogControls put into the box; any other gives index -1
// and an empty selection.
void SetMode(const TSlotFieldControls& c, const char* mode, bool enabled) {
    c.Mode->setCurrentIndex(c.Mode->findText(QString::fromUtf8(mode)));
    c.Mode->setEnabled(enabled);
}

// The focus target may be null when no single control is to blame, and a disabled one is skipped
// because it cannot take the focus.
void Refuse(const QString& text, QWidget* focus) {
    QXFun::ShowPrompt(text);
    if (focus && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
}

// A table name cannot be bound as a parameter and is pasted into the statement text, so each
// statement here gets it through this check. A bad name throws instead of returning false.
QString Table(const TSlotFieldRules& rules) {
    if (!IsSqlName(rules.Table)) throw EDatabaseError(QStringLiteral("Invalid field table"));
    return rules.Table;
}

bool Clear(const TSlotFieldRules& rules, TSlotFieldValues& v, const TSlotFieldControls& c) {
    // Show disables the kind box for key columns, and that state is what marks the slot as one
    // that cannot be emptied. Show must therefore have run before Confirm.
    if (!c.Kind->isEnabled()) {
        Refuse(QStringLiteral("该字段是关键字段,必须输入字段名称"), c.Caption);
        return false;
    }
    // A slot without a column has no row to delete; it skips the statement and succeeds.
    if (!v.FieldName.isEmpty() &&
        !QXFun::ExecSql(DatabaseName(), QStringLiteral("DELETE FROM %1 WHERE FIELD_NAME = ?").arg(Table(rules)),
                        {v.FieldName})) {
        Refuse(QStringLiteral("设置保存错误"), nullptr);
        return false;
    }
    // SlotNumber is kept, so the emptied slot can be filled again through the same values.
    v.DisplayName = QString::fromUtf8(SlotLayout::kEmptyCaption);
    v.FieldName.clear();
    v.FieldType.clear();
    v.FindType.clear();
    v.FieldWidth.clear();
    v.DisplayWidth.clear();
    return true;
}

bool Write(const TSlotFieldRules& rules, TSlotFieldValues& v, const TSlotFieldControls& c, const QString& column,
           const QString& caption) {
    const QString table = Table(rules);
    const QVariant row = QXFun::GetRow(
        DatabaseName(), QStringLiteral("SELECT FIELD_ORDER, FIELD_DISPLAY_NAME FROM %1 WHERE FIELD_NAME = ?").arg(table),
        {column});
    // A typed kind that the rules do not list arrives as an empty column and is refused here,
    // unless the rules give a kind an empty column.
    const TFieldKind* kind = rules.KindOfColumn(column);
    if (!kind) {
        Refuse(QStringLiteral("字段类别错误"), nullptr);
        return false;
    }
    const bool exists = row.isValid();
    // A column sits in one slot. If its row belongs to another slot the write is refused, naming
    // the caption it has there. Slots are compared as numbers, so "3" and "3.00" are the same
    // slot. For slots in OwnColumnSlots the test is skipped and an existing row is moved here by
    // the update.
    if (exists && !rules.OwnColumnSlots.contains(v.SlotNumber)) {
        const QVariantList r = row.toList();
        if (QXFun::MoneyTextToFloat(r.value(0).toString()) != QXFun::MoneyTextToFloat(v.SlotNumber)) {
            Refuse(QStringLiteral("该字段已被定义为：") + r.value(1).toString() + rules.LineBreak + QStringLiteral("不能重复定义"),
                   nullptr);
            return false;
        }
    }
    QString findType = kind->FindType;
    // Only String kinds record the user's choice, as "DT", which Show reads back as chosen. Other
    // kinds store their own find type whatever the mode box says.
    if (c.Mode->currentText() == QString::fromUtf8(kChosen) && kind->FieldType == QLatin1String("String"))
        findType = QStringLiteral("DT");
    const QString orderType = c.Sort->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
    const int slot = int(QXFun::MoneyTextToFloat(v.SlotNumber));

    db::Database* d = &db::Database::Require(DatabaseName());
    // The statements below must run on the connection of this database, as the transaction covers
    // nothing else.
    QSqlDatabase connection = d->Connection();
    // The old row goes and the new one comes together, or neither: a slot
    // never loses its column to a failed write.
    db::Transaction t(*d);
    // The slot is switching columns, so the row of its former column has to go; otherwise two rows
    // would claim the same slot. For an unchanged column or a slot that was empty there is nothing
    // to delete.
    if (column != v.FieldName && !v.FieldName.isEmpty()) {
        try {
            db::ExecBound(connection, QStringLiteral("DELETE FROM %1 WHERE FIELD_NAME = ?").arg(table), {v.FieldName});
        } catch (const Exception&) {
            Refuse(QStringLiteral("设置保存错误"), nullptr);
            return false;
        }
    }
    // One list serves both statements because the column comes last: it is the WHERE key of the
    // UPDATE and the FIELD_NAME value of the INSERT. A new value must be added at the same place
    // in both texts.
    const QVariantList values{caption, kind->FieldType, kind->FieldWidth, kind->DisplayWidth, findType, orderType,
                              slot, column};
    if (exists)
        db::ExecBound(connection,
                      QStringLiteral("UPDATE %1 SET FIELD_DISPLAY_NAME = ?, FIELD_TYPE = ?, FIELD_WIDTH = ?, "
                                     "FIELD_DISPLAY_WIDTH = ?, FIELD_FIND_TYPE = ?, FIELD_ORDER_TYPE = ?, "
                                     "FIELD_ORDER = ? WHERE FIELD_NAME = ?")
                          .arg(table),
                      values);
    else
        db::ExecBound(connection,
                      QStringLiteral("INSERT INTO %1 (FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, "
                                     "FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER, FIELD_NAME) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(table),
                      values);
    // The values are copied after the commit. An exception from the UPDATE or INSERT is not caught
    // here; it leaves the caller's values untouched.
    t.commit();
    v.DisplayName = caption;
    v.FieldName = column;
    v.FieldType = kind->FieldType;
    v.FindType = findType;
    v.FieldWidth = QString::number(kind->FieldWidth);
    v.DisplayWidth = QString::number(kind->DisplayWidth);
    return true;
}

}  // namespace

// Creates the controls without connecting any signal, so the dialog itself has to call KindChange
// when the kind box changes. The kinds should be the rules' KindTexts, since Show looks them up by
// text.
TSlotFieldControls AddDialogControls(QWidget* dialog, const QStringList& kinds) {
    // The label positions repeat the left edges of the boxes below: 100 wide with a gap of 1, so
    // 34, 135, 236.
    const std::pair<const char*, int> captions[] = {{"字段名称", 34}, {"字段选择", 135}, {"输入方式选择", 236}};
    for (const auto& [text, left] : captions) {
        auto* l = new QLabel(QString::fromUtf8(text), dialog);
        l->move(left, 14);
        l->adjustSize();
    }
    // Braced initialisers run left to right, so the controls are created, and by default tabbed
    // through, in this order.
    TSlotFieldControls c{new TQXEdit(dialog), new TQXComboBox(dialog), new TQXComboBox(dialog),
                         new QCheckBox(QStringLiteral("是排序字段"), dialog)};
    c.Caption->setObjectName(QStringLiteral("QXEdit1"));
    c.Caption->setGeometry(34, 32, 100, 20);
    // Six Chinese characters: 12 bytes of the system code page.
    c.Caption->setMaxLength(12);
    c.Kind->setObjectName(QStringLiteral("QXComboBox1"));
    c.Kind->setGeometry(135, 32, 100, 20);
    c.Kind->setInsertPolicy(QComboBox::NoInsert);
    c.Kind->addItems(kinds);
    c.Mode->setObjectName(QStringLiteral("QXComboBox2"));
    c.Mode->setEditable(false);
    c.Mode->setGeometry(236, 32, 100, 20);
    c.Mode->addItems({QString::fromUtf8(kTyped), QString::fromUtf8(kChosen)});
    c.Sort->setObjectName(QStringLiteral("CheckBox1"));
    c.Sort->move(34, 56);
    c.Sort->adjustSize();
    const QColor normal = QXFun::ColorFromRef(RunContext.EditColor);
    const QColor focused = QXFun::ColorFromRef(RunContext.FocusColor);
    c.Caption->setColor(normal);
    c.Caption->setColorOnFocus(focused);
    for (TQXComboBox* box : {c.Kind, c.Mode}) {
        box->setColor(normal);
        box->setColorOnFocus(focused);
    }
    return c;
}

// The comparison is exact and the first match wins. The pointer refers into Kinds, so it must not
// outlive the rules or a change to that list.
const TFieldKind* TSlotFieldRules::KindOfColumn(const QString& column) const {
    for (const TFieldKind& k : Kinds)
        if (k.Column == column) return &k;
    return nullptr;
}

QString TSlotFieldRules::KindToColumn(const QString& kind) const {
    for (const TFieldKind& k : Kinds)
        if (k.Kind == kind) return k.Column;
    return {};
}

QStringList TSlotFieldRules::KindTexts() const {
    QStringList t;
    for (const TFieldKind& k : Kinds) t << k.Kind;
    return t;
}

// The test for an empty name comes first: rules may leave one of the three columns empty, and an
// unused slot would then count as a key field and be locked.
bool TSlotFieldRules::IsKeyColumn(const QString& column) const {
    return !column.isEmpty() && (column == NumberColumn || column == NameColumn || column == NoteColumn);
}

bool ReadSlotRow(const TSlotFieldRules& rules, const QVariant& key, TSlotFieldValues& v, QCheckBox* sort) {
    // The type of the key picks the search column: a QString looks for a column name, anything
    // else for a slot number. Slot 3 must be passed as a number, as the text "3" would be taken
    // for a name.
    const bool byName = key.typeId() == QMetaType::QString;
    const QVariant row = QXFun::GetRow(
        DatabaseName(),
        QStringLiteral("SELECT FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, FIELD_WIDTH, "
                       "FIELD_DISPLAY_WIDTH, FIELD_ORDER_TYPE FROM %1 WHERE %2 = ?")
            .arg(Table(rules), byName ? QStringLiteral("FIELD_NAME") : QStringLiteral("FIELD_ORDER")),
        {key});
    // Without a row the values and the check box stay as they were, so the caller has to prepare
    // them for an empty slot.
    if (!row.isValid()) return false;
    const QVariantList r = row.toList();
    v.FieldName = r.value(0).toString();
    v.DisplayName = r.value(1).toString();
    v.FieldType = r.value(2).toString();
    v.FindType = r.value(3).toString();
    v.FieldWidth = r.value(4).toString();
    v.DisplayWidth = r.value(5).toString();
    sort->setChecked(r.value(6).toString() == QStringLiteral("是"));
    return true;
}

// The output arguments are written only when the column is known.
bool TSlotFieldRules::ColumnDefaults(const QString& column, QString& fieldType, int& fieldWidth, int& displayWidth,
                                     QString& findType) const {
    const TFieldKind* k = KindOfColumn(column);
    if (!k) return false;
    fieldType = k->FieldType;
    fieldWidth = k->FieldWidth;
    displayWidth = k->DisplayWidth;
    findType = k->FindType;
    return true;
}

void Show(const TSlotFieldRules& rules, const TSlotFieldValues& v, const TSlotFieldControls& c) {
    // Setting the boxes is no change of the user's: the kind handler waits.
    const QSignalBlocker block(c.Kind);
    c.Caption->setText(v.DisplayName);
    const TFieldKind* kind = rules.KindOfColumn(v.FieldName);
    // Index -1 drops the selection when the slot's column has no kind, and the edit text is
    // cleared as well so that no earlier text remains.
    c.Kind->setCurrentIndex(kind ? c.Kind->findText(kind->Kind) : -1);
    if (!kind) c.Kind->setEditText(QString());
    c.Kind->setEnabled(!rules.IsKeyColumn(v.FieldName));
    // The rules' column lists come before the stored find type. Otherwise "DT" or "D" means chosen
    // and anything else typed, and the user may switch unless the kind is a Date. A String field
    // stored as "DT" thus shows as chosen but can be changed.
    if (rules.IsKeyColumn(v.FieldName) || rules.TypedColumns.contains(v.FieldName))
        SetMode(c, kTyped, false);
    else if (rules.ChosenColumns.contains(v.FieldName))
        SetMode(c, kChosen, false);
    else
        SetMode(c, v.FindType == QLatin1String("DT") || v.FindType == QLatin1String("D") ? kChosen : kTyped,
                !(kind && kind->FieldType == QLatin1String("Date")));
    c.Caption->setFocus(Qt::OtherFocusReason);
}

// Works from the kind's text, as the new column is not yet in the values. The chosen test comes
// first and wins if both match; a kind that matches neither unlocks the box and keeps its current
// mode.
void KindChange(const TSlotFieldRules& rules, const TSlotFieldControls& c) {
    const QString kind = c.Kind->currentText();
    if (kind.contains(QStringLiteral("日期字段")) || rules.ChosenKinds.contains(kind)) SetMode(c, kChosen, false);
    else if (kind.contains(QStringLiteral("数据字段")) || rules.TypedKinds.contains(kind)) SetMode(c, kTyped, false);
    else c.Mode->setEnabled(true);
}

bool Confirm(const TSlotFieldRules& rules, TSlotFieldValues& v, const TSlotFieldControls& c) {
    const QString caption = c.Caption->text().trimmed();
    // A blank caption means that the slot is to be emptied, so it is handled before the checks on
    // kind and mode.
    if (caption.isEmpty()) return Clear(rules, v, c);
    const QString kind = c.Kind->currentText().trimmed();
    auto refuse = [](const QString& text, QWidget* focus) {
        Refuse(text, focus);
        return false;
    };
    if (kind.isEmpty()) return refuse(QStringLiteral("必须选择一个字段"), c.Kind);
    if (c.Mode->currentText().trimmed().isEmpty()) return refuse(QStringLiteral("必须选择输入方式"), c.Mode);
    // Slot numbers are compared as text here: "1" passes, "1.0" would not. The number, name and
    // note kinds are each tied to one slot, the last of them given by the rules.
    if (kind == QStringLiteral("编号字段") && v.SlotNumber != QLatin1String("1"))
        return refuse(QStringLiteral("第一个字段才能是\"编号字段\""), c.Kind);
    if (kind == QStringLiteral("名称字段") && v.SlotNumber != QLatin1String("2"))
        return refuse(QStringLiteral("第二个字段才能是\"名称字段\""), c.Kind);
    if (kind == QStringLiteral("备注字段") && v.SlotNumber != rules.NoteSlot)
        return refuse(QStringLiteral("最后一个字段才能是\"备注字段\""), c.Kind);
    // An unknown kind gives a null string, which Text turns into an empty one for the query below.
    // Bound as NULL it would make the comparison fail for every row, and a duplicate caption would
    // count as 0.
    const QString column = rules.KindToColumn(kind);
    // Another column under the same caption; the slot's own and the new
    // column do not count.
    const double taken = QXFun::GetNumber(
        DatabaseName(),
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FIELD_DISPLAY_NAME = ? AND FIELD_NAME <> ? AND FIELD_NAME <> ?")
            .arg(Table(rules)),
        {caption, Text(column), Text(v.FieldName)});
    if (taken > 0) return refuse(QStringLiteral("字段名称重复"), c.Caption);
    return Write(rules, v, c, column, caption);
}

}  // namespace SlotFieldDialog
