/*
 * Holds the fixed tables behind the configurable client columns and uses them to read, seed and
 * place the rows of the field table. The tables are function-local statics, built on first use and
 * then shared by reference; some build on others, as the view profile does on the edit profile and
 * that on the money controls. PlaceRows joins them into one layout pass: named columns take their
 * set places, and the rest go through the catalogue by input kind and order. ReadFieldRows
 * supplies its rows from a dataset, and SeedDefaultRows fills an empty table from DefaultRows.
 */
#include "ClientFieldsUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

#include <cmath>

namespace ClientFields {

using SlotLayout::TFieldCatalogue;
using SlotLayout::TFieldPlacement;
using SlotLayout::TPlacer;
using SlotLayout::TSlotProfile;

namespace {

using SlotLayout::ButtonEditName;
using SlotLayout::EditName;

QString Text(int n) { return QStringLiteral("TEXT_FIELD%1").arg(n); }
QString Date(int n) { return QStringLiteral("DATE_FIELD%1").arg(n); }
QString Number(int n) { return QStringLiteral("NUMBER_FIELD%1").arg(n); }
QString Edit(const QString& column) { return EditName(column); }
QString ButtonEdit(const QString& column) { return ButtonEditName(column); }

}  // namespace

const QList<TFieldKind>& FieldKinds() {
    // The list is built once and not changed afterwards, which is what keeps the pointers handed
    // out by KindOfColumn valid.
    static const QList<TFieldKind> kinds = [] {
        QList<TFieldKind> k;
        const QString string = QStringLiteral("String");
        // For n = 1 this gives the kind 1字符字段 on TEXT_FIELD1 with the sizes 50 and 20; n = 9 gets
        // 160 in place of 50.
        for (int n = 1; n <= 9; ++n)
            k.append({QStringLiteral("%1字符字段").arg(n), Text(n), string, n == 9 ? 160 : 50, 20, QStringLiteral("T")});
        for (int n = 1; n <= 3; ++n)
            k.append({QStringLiteral("%1日期字段").arg(n), Date(n), QStringLiteral("Date"), 0, 10, QStringLiteral("D")});
        for (int n = 1; n <= 3; ++n)
            k.append({QStringLiteral("%1数据字段").arg(n), Number(n), QStringLiteral("Float"), 0, 10, QStringLiteral("T")});
        k.append({QStringLiteral("编号字段"), QStringLiteral("CLIENT_ID"), string, 20, 13, QStringLiteral("T")});
        k.append({QStringLiteral("名称字段"), QStringLiteral("CLIENT_NAME"), string, 50, 50, QStringLiteral("T")});
        k.append({QStringLiteral("电话字段"), QStringLiteral("CLIENT_PHONE"), string, 60, 20, QStringLiteral("T")});
        k.append({QStringLiteral("地址字段"), QStringLiteral("CLIENT_ADD"), string, 120, 80, QStringLiteral("T")});
        k.append({QStringLiteral("备注字段"), QStringLiteral("TEXT_NOTE"), string, 160, 80, QStringLiteral("T")});
        k.append({QStringLiteral("联系人员字段"), QStringLiteral("CLIENT_RELATION_NAME"), string, 20, 20, QStringLiteral("T")});
        k.append({QStringLiteral("主管员工字段"), QStringLiteral("CLIENT_EMPLOYEE_NAME"), string, 20, 20, QStringLiteral("DT")});
        return k;
    }();
    return kinds;
}

// The texts keep the order of FieldKinds, so an index into this list is also an index into that
// one.
QStringList KindTexts() {
    QStringList t;
    for (const TFieldKind& k : FieldKinds()) t << k.Kind;
    return t;
}

// The kind text must match exactly; an empty result is the sign of an unknown kind.
QString KindToFieldName(const QString& kind) {
    for (const TFieldKind& k : FieldKinds())
        if (k.Kind == kind) return k.Column;
    return {};
}

// The pointer refers into the shared list, so the caller must not delete it, and must check it for
// nullptr before use.
const TFieldKind* KindOfColumn(const QString& column) {
    for (const TFieldKind& k : FieldKinds())
        if (k.Column == column) return &k;
    return nullptr;
}

const SlotFieldDialog::TSlotFieldRules& SlotRules() {
    static const SlotFieldDialog::TSlotFieldRules rules = [] {
        SlotFieldDialog::TSlotFieldRules r;
        r.Table = QString::fromLatin1(kTable);
        r.Kinds = FieldKinds();
        r.NumberColumn = QStringLiteral("CLIENT_ID");
        r.NameColumn = QStringLiteral("CLIENT_NAME");
        r.NoteColumn = QStringLiteral("TEXT_NOTE");
        // This agrees with the order 26 that DefaultRows gives TEXT_NOTE, so the two have to
        // change together.
        r.NoteSlot = QStringLiteral("26");
        r.TypedColumns = {QStringLiteral("CLIENT_ADD"), QStringLiteral("CLIENT_PHONE"),
                          QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("CLIENT_EMPLOYEE_NAME")};
        // These seven kinds belong to the number, name and note columns and the four in
        // TypedColumns. The texts repeat those in FieldKinds and must stay identical to them, as
        // they are plain strings with no other link.
        for (const char* k : {"编号字段", "名称字段", "备注字段", "地址字段", "联系人员字段", "主管员工字段", "电话字段"})
            r.TypedKinds << QString::fromUtf8(k);
        return r;
    }();
    return rules;
}

// Only TEXT_FIELD1 to TEXT_FIELD9 pass. TEXT_NOTE does not, although its name begins alike.
bool IsTextColumn(const QString& column) {
    for (int n = 1; n <= 9; ++n)
        if (column == Text(n)) return true;
    return false;
}

const QList<TControlSpec>& FieldControls() {
    static const QList<TControlSpec> controls = [] {
        QList<TControlSpec> c;
        for (const char* column : {"CLIENT_ID", "CLIENT_NAME", "CLIENT_ADD", "TEXT_NOTE"})
            c.append({Edit(QLatin1String(column)), QLatin1String(column), TControlKind::Text});
        // A text column gets two controls, since its input mode can be typed or chosen; Catalogue
        // has a placement for each of them.
        for (int n = 1; n <= 9; ++n) {
            c.append({Edit(Text(n)), Text(n), TControlKind::Text});
            c.append({ButtonEdit(Text(n)), Text(n), TControlKind::PickListButton});
        }
        for (int n = 1; n <= 3; ++n) c.append({ButtonEdit(Date(n)), Date(n), TControlKind::DateButton});
        for (int n = 1; n <= 3; ++n) c.append({Edit(Number(n)), Number(n), TControlKind::Number});
        for (const char* column : {"CLIENT_PHONE", "CLIENT_RELATION_NAME"})
            c.append({Edit(QLatin1String(column)), QLatin1String(column), TControlKind::Text});
        c.append({ButtonEdit(QStringLiteral("CLIENT_EMPLOYEE_NAME")), QStringLiteral("CLIENT_EMPLOYEE_NAME"),
                  TControlKind::EmployeeButton});
        return c;
    }();
    return controls;
}

// EditProfile picks these by index, so their order must match its captions: index 0 is
// CLIENT_KICKBACK_MONEY under 优惠金额, index 3 is CLIENT_OWE_MONEY under 未付金额.
const QList<TControlSpec>& MoneyControls() {
    static const QList<TControlSpec> controls = [] {
        QList<TControlSpec> c;
        for (const char* column : {"CLIENT_KICKBACK_MONEY", "CLIENT_REAL_MONEY", "CLIENT_PAY_MONEY", "CLIENT_OWE_MONEY"})
            c.append({Edit(QLatin1String(column)), QLatin1String(column), TControlKind::Number});
        return c;
    }();
    return controls;
}

// Entries are grouped by placer: dates, pick lists, typed edits, then numbers. CLIENT_ID,
// CLIENT_NAME and CLIENT_ADD have no entry because NamedPlaces gives them their places.
const TFieldCatalogue& Catalogue() {
    static const TFieldCatalogue catalogue = [] {
        using SlotLayout::MakePlacement;
        TFieldCatalogue c;
        for (int n = 1; n <= 3; ++n) c << MakePlacement(Date(n), TPlacer::Date, ButtonEdit(Date(n)));
        // A text column has an entry here and another in the typed group. Each names its own edit
        // first and the other edit second, so TEXT_FIELD1 has its button edit first here and its
        // plain edit first there.
        for (int n = 1; n <= 9; ++n) c << MakePlacement(Text(n), TPlacer::PickList, ButtonEdit(Text(n)), Edit(Text(n)), true);
        c << MakePlacement(QStringLiteral("CLIENT_EMPLOYEE_NAME"), TPlacer::PickList,
                           ButtonEdit(QStringLiteral("CLIENT_EMPLOYEE_NAME")));
        for (int n = 1; n <= 9; ++n) c << MakePlacement(Text(n), TPlacer::Typed, Edit(Text(n)), ButtonEdit(Text(n)), true);
        // The note keeps its own row whatever its slot.
        c << MakePlacement(QStringLiteral("TEXT_NOTE"), TPlacer::Typed, QLatin1String(kNoteEdit));
        // This changes the entry appended last, so it has to stay directly after the TEXT_NOTE
        // line; an entry added in between would take the note's row instead.
        c.last().FullRow = kNoteRow;
        for (const char* column : {"CLIENT_RELATION_NAME", "CLIENT_PHONE"})
            c << MakePlacement(QLatin1String(column), TPlacer::Typed, Edit(QLatin1String(column)), {}, true);
        for (int n = 1; n <= 3; ++n) c << MakePlacement(Number(n), TPlacer::Number, Edit(Number(n)));
        return c;
    }();
    return catalogue;
}

const TSlotProfile& EditProfile() {
    static const TSlotProfile profile = [] {
        TSlotProfile p = SlotLayout::RecordGridProfile();
        // The positions in this list are what kAddressRow (0) and kNoteRow (1) index. Reordering
        // it would also affect the lift rules below, the catalogue and NamedPlaces.
        p.FullRows = {{110, 63, 738, 21, 61, {}}, {130, 63, 738, 22, 61, {}}};
        const char* captions[] = {"优惠金额", "实售金额", "已付金额", "未付金额"};
        const int rights[] = {61, 262, 462, 663};
        // One index runs through the controls, the slot lefts, the captions and the right edges,
        // so the four must stay in step. For i = 1 the CLIENT_REAL_MONEY edit sits at the second
        // slot's left, 135 wide, under 实售金额 with the right edge 262.
        for (int i = 0; i < 4; ++i)
            p.FixedRow.append({MoneyControls()[i].Name, QRect(p.Lefts[i], 159, 135, 20), QString::fromUtf8(captions[i]),
                               rights[i]});
        // The client name widens over slot 3 only.
        p.WidenCap.insert(2, 1);
        SlotLayout::TLiftRule address;
        address.Row = kAddressRow;
        address.IntoSlotCaption = true;
        SlotLayout::TLiftRule note;
        note.Row = kNoteRow;
        note.IntoRowWhenLastUsed = kAddressRow;
        p.Lifts = {address, note};
        return p;
    }();
    return profile;
}

const TSlotProfile& ViewProfile() {
    static const TSlotProfile profile = [] {
        TSlotProfile p = EditProfile();
        // The loop works on a copy, so the edit profile keeps its row at 159. moveTop shifts the
        // rectangle and keeps its height of 20, where setTop would leave the bottom in place and
        // shrink it to 17.
        for (SlotLayout::TFixedControl& f : p.FixedRow) f.Rect.moveTop(162);
        return p;
    }();
    return profile;
}

// Kinds that are already plain come back unchanged, so applying this twice gives the same result
// as once.
TControlKind ViewKind(TControlKind kind) {
    switch (kind) {
    case TControlKind::DateButton: return TControlKind::Date;
    case TControlKind::PickListButton:
    case TControlKind::EmployeeButton: return TControlKind::Text;
    default: return kind;
    }
}

const TSlotProfile& PreviewProfile() {
    static const TSlotProfile profile = [] {
        // Starts from an empty profile and not from the record grid, so whatever the preview needs
        // has to be set here. Four lefts by five tops make 20 slots, and the two full rows
        // continue the pitch of 20 at 110 and 130.
        TSlotProfile p;
        p.Lefts = {63, 264, 466, 668};
        p.Tops = {10, 30, 50, 70, 90};
        p.Captions = SlotLayout::TCaptionKind::Button;
        // Button lefts and widths run parallel to Lefts. Each button ends two pixels past its
        // slot's left: 0 + 65 against 63, 196 + 70 against 264.
        p.ButtonLefts = {0, 196, 398, 600};
        p.ButtonWidths = {65, 70, 70, 70};
        p.FullRows = {{110, 63, 738, 21, 0, QRect(0, 110, 65, 20)}, {130, 63, 738, 22, 0, QRect(0, 130, 65, 20)}};
        p.Tidy = false;
        return p;
    }();
    return profile;
}

const SlotLayout::TNamedPlaces& NamedPlaces() {
    static const SlotLayout::TNamedPlaces places = [] {
        // The number and name have a slot and -1 for the full row; the address and note have slot
        // 0 and a full row. Of the two captions, the first is the design caption and the second
        // the one for an empty field table. The address has neither.
        SlotLayout::TNamedPlaces p(4);
        // The name widens over slot 3 (the profile caps it there).
        p[0] = {"CLIENT_ID", QLatin1String(kNumberEdit), 1, -1, "档案编号", "客户编号", false};
        p[1] = {"CLIENT_NAME", QLatin1String(kNameEdit), 2, -1, "档案名称", "客户名称", true};
        p[2] = {"CLIENT_ADD", QLatin1String(kAddressEdit), 0, kAddressRow, {}, {}, false};
        p[3] = {"TEXT_NOTE", QLatin1String(kNoteEdit), 0, kNoteRow, {}, "备注", false};
        return p;
    }();
    return places;
}

void StartLayout(SlotLayout::TPlacedRows& rows) { SlotLayout::StartLayout(rows, NamedPlaces()); }

QString PlaceByName(SlotLayout::TPlacedRows& rows, const QString& column, const QString& caption) {
    return SlotLayout::PlaceByName(rows, NamedPlaces(), column, caption);
}

void PlaceMinimal(SlotLayout::TPlacedRows& rows) { SlotLayout::PlaceMinimal(rows, NamedPlaces()); }

// StartLayout must come first, as it sets the number and name that later rows may place anew. With
// no rows, PlaceMinimal completes the layout and the loop does nothing. Otherwise the rows are
// placed in list order, so the caller has to pass them sorted.
SlotLayout::TPlacedRows PlaceRows(const QList<TFieldRow>& rows, const SlotLayout::TSlotProfile& profile) {
    SlotLayout::TPlacedRows placed(profile);
    StartLayout(placed);
    if (rows.isEmpty()) PlaceMinimal(placed);
    for (const TFieldRow& r : rows)
        SlotLayout::PlaceRow(placed, NamedPlaces(), Catalogue(), r.FieldName, r.FindType, r.Order, r.DisplayName);
    return placed;
}

const QList<TFieldRow>& DefaultRows() {
    // The values follow the members of TFieldRow: CLIENT_ADD has width 120, display width 60 and
    // order 21. Display widths may differ from those in FieldKinds, which has 80 for the same
    // column. The region and the four money columns belong to no kind, so KindOfColumn returns
    // nullptr for them.
    static const QList<TFieldRow> rows = {
        {"CLIENT_ID", "客户编号", "String", "T", 20, 13, 1, "是"},
        {"CLIENT_NAME", "客户名称", "String", "T", 50, 30, 2, "是"},
        {"CLIENT_REGION_NAME", "客户区域", "String", "T", 20, 20, 3, ""},
        {"CLIENT_RELATION_NAME", "联系人员", "String", "T", 20, 20, 4, ""},
        {"CLIENT_PHONE", "联系电话", "String", "T", 60, 20, 5, ""},
        {"TEXT_FIELD4", "邮编", "String", "T", 50, 10, 6, ""},
        {"TEXT_FIELD1", "客户类别", "String", "DT", 50, 20, 7, "是"},
        {"CLIENT_EMPLOYEE_NAME", "主管员工", "String", "DT", 20, 20, 8, "是"},
        {"CLIENT_ADD", "客户地址", "String", "T", 120, 60, 21, "是"},
        {"CLIENT_KICKBACK_MONEY", "优惠金额", "Float", "T", 0, 10, 22, ""},
        {"CLIENT_REAL_MONEY", "实售金额", "Float", "T", 0, 10, 23, ""},
        {"CLIENT_PAY_MONEY", "已付金额", "Float", "T", 0, 10, 24, ""},
        {"CLIENT_OWE_MONEY", "未付金额", "Float", "T", 0, 10, 25, ""},
        {"TEXT_NOTE", "客户备注", "String", "T", 160, 80, 26, ""},
    };
    return rows;
}

QList<TFieldRow> ReadFieldRows(db::DataSet* q) {
    QList<TFieldRow> rows;
    if (!q || !q->Active() || q->IsEmpty()) return rows;
    // A column the dataset lacks reads as empty text, so a narrower query still yields rows, with
    // 0 for its missing numbers.
    auto text = [q](const char* column) {
        const db::Field* f = q->FindField(QLatin1String(column));
        return f ? f->AsString() : QString();
    };
    // The position is saved before the loop moves it, and controls are disabled so that attached
    // ones do not follow the scan.
    const db::DataSet::Bookmark at = q->GetBookmark();
    q->DisableControls();
    try {
        for (q->First(); !q->Eof(); q->Next()) {
            TFieldRow r;
            r.FieldName = text("FIELD_NAME");
            r.DisplayName = text("FIELD_DISPLAY_NAME");
            r.FieldType = text("FIELD_TYPE");
            r.FindType = text("FIELD_FIND_TYPE");
            r.FieldWidth = text("FIELD_WIDTH").toInt();
            // As the money parser reads it: text that is no number is 0.
            r.DisplayWidth = static_cast<int>(std::llround(QXFun::MoneyTextToFloat(text("FIELD_DISPLAY_WIDTH"))));
            r.Order = QXFun::MoneyTextToFloat(text("FIELD_ORDER"));
            r.OrderType = text("FIELD_ORDER_TYPE");
            rows << r;
        }
    } catch (...) {  // by hand: EnableControls emits, and a slot that throws must not run while unwinding
        q->EnableControls();
        throw;
    }
    // The row is restored before the controls are enabled again, so they wake up on the row they
    // showed. The check skips this when the bookmark no longer holds.
    if (q->BookmarkValid(at)) q->GotoBookmark(at);
    q->EnableControls();
    return rows;
}

bool SeedDefaultRows(const QString& databaseName) {
    db::Database* d = &db::Database::Require(databaseName);
    QSqlDatabase c = d->Connection();
    // The transaction opens before the count, so the check and the inserts belong to one unit.
    // When rows exist, the early return leaves it uncommitted and nothing is written.
    db::Transaction t(*d);
    if (QXFun::GetNumber(databaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE")) > 0) return false;
    // The eight values are bound by position and must keep the order of the column list. An empty
    // order type is stored as NULL, so only the rows with 是 carry a text there. An insert that
    // throws leaves before the commit, so a partial set is not kept.
    for (const TFieldRow& r : DefaultRows())
        db::ExecBound(c,
                      QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                                     "FIELD_FIND_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER, FIELD_ORDER_TYPE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r.FieldName, r.DisplayName, r.FieldType, r.FindType, r.FieldWidth, r.DisplayWidth, r.Order,
                       r.OrderType.isEmpty() ? QVariant() : QVariant(r.OrderType)});
    t.commit();
    return true;
}

}  // namespace ClientFields
