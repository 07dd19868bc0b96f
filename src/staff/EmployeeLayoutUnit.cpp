/*
 * Holds the employee field panel as tables and runs its layout pass without touching a widget.
 * Each table is a function-local static, built by a lambda on the first call and constant
 * afterwards, so callers may keep the references and no start-up order matters. The column names
 * come from three small helpers, which keeps controls, catalogue and field kinds spelled alike.
 * PlaceRows() joins the edit profile, the named places and the catalogue with the configuration
 * rows handed to it.
 */
#include "EmployeeLayoutUnit.h"

namespace EmployeeLayout {

using SlotLayout::ButtonEditName;
using SlotLayout::EditName;
using SlotLayout::MakePlacement;
using SlotLayout::TPlacer;

namespace {

// The one place where the numbered column names are formed: Text(3) gives EMPLOYEE_TEXT_FIELD3.
QString Text(int n) { return QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n); }
QString Date(int n) { return QStringLiteral("EMPLOYEE_DATE_FIELD%1").arg(n); }
QString Number(int n) { return QStringLiteral("EMPLOYEE_NUMBER_FIELD%1").arg(n); }

}  // namespace

const QList<TControlSpec>& FieldControls() {
    static const QList<TControlSpec> controls = [] {
        QList<TControlSpec> c;
        for (const char* column : {"EMPLOYEE_ID", "EMPLOYEE_NAME", "EMPLOYEE_TEXT_NOTE"})
            c.append({EditName(QLatin1String(column)), QLatin1String(column), TControlKind::Text});
        for (int n = 1; n <= 4; ++n) c.append({ButtonEditName(Date(n)), Date(n), TControlKind::DateButton});
        for (int n = 1; n <= 12; ++n) {
            // Both edits exist for each text column, because its input kind is configured and not
            // fixed; Catalogue() refers to them by these same names.
            c.append({EditName(Text(n)), Text(n), TControlKind::Text});
            c.append({ButtonEditName(Text(n)), Text(n), TControlKind::PickListButton});
        }
        for (int n = 1; n <= 6; ++n) c.append({EditName(Number(n)), Number(n), TControlKind::Number});
        return c;
    }();
    return controls;
}

const SlotLayout::TFieldCatalogue& Catalogue() {
    static const SlotLayout::TFieldCatalogue catalogue = [] {
        SlotLayout::TFieldCatalogue c;
        for (int n = 1; n <= 4; ++n) c << MakePlacement(Date(n), TPlacer::Date, ButtonEditName(Date(n)));
        // A text column is entered twice, here as a pick list and below as typed input, with the
        // two control names swapped. For n = 2 this entry leads with the button edit of
        // EMPLOYEE_TEXT_FIELD2 and the later one with its plain edit.
        for (int n = 1; n <= 12; ++n)
            c << MakePlacement(Text(n), TPlacer::PickList, ButtonEditName(Text(n)), EditName(Text(n)), true);
        for (int n = 1; n <= 12; ++n)
            c << MakePlacement(Text(n), TPlacer::Typed, EditName(Text(n)), ButtonEditName(Text(n)), true);
        for (int n = 1; n <= 6; ++n) c << MakePlacement(Number(n), TPlacer::Number, EditName(Number(n)));
        return c;
    }();
    return catalogue;
}

const SlotLayout::TSlotProfile& EditProfile() {
    static const SlotLayout::TSlotProfile profile = SlotLayout::NoteRowEditProfile();
    return profile;
}

const SlotLayout::TSlotProfile& PreviewProfile() {
    static const SlotLayout::TSlotProfile profile = SlotLayout::NoteRowPreviewProfile(22);
    return profile;
}

const QList<SlotFieldDialog::TFieldKind>& FieldKinds() {
    static const QList<SlotFieldDialog::TFieldKind> kinds = [] {
        QList<SlotFieldDialog::TFieldKind> k;
        const QString string = QStringLiteral("String");
        const QString typed = QStringLiteral("T");
        // kTextColumns bounds only this list; the loops of FieldControls() and Catalogue() count
        // to 12 themselves, so a new text column needs all of them changed.
        for (int n = 1; n <= kTextColumns; ++n) k.append({QStringLiteral("%1字符字段").arg(n), Text(n), string, 50, 20, typed});
        for (int n = 1; n <= 4; ++n)
            k.append({QStringLiteral("%1日期字段").arg(n), Date(n), QStringLiteral("Date"), 0, 10, QStringLiteral("D")});
        for (int n = 1; n <= 6; ++n)
            k.append({QStringLiteral("%1数据字段").arg(n), Number(n), QStringLiteral("Float"), 0, 10, typed});
        k.append({QStringLiteral("编号字段"), QStringLiteral("EMPLOYEE_ID"), string, 20, 13, typed});
        k.append({QStringLiteral("名称字段"), QStringLiteral("EMPLOYEE_NAME"), string, 20, 20, typed});
        k.append({QStringLiteral("备注字段"), QStringLiteral("EMPLOYEE_TEXT_NOTE"), string, 160, 80, typed});
        return k;
    }();
    return kinds;
}

const SlotFieldDialog::TSlotFieldRules& SlotRules() {
    static const SlotFieldDialog::TSlotFieldRules rules = [] {
        SlotFieldDialog::TSlotFieldRules r;
        r.Table = QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE");
        r.Kinds = FieldKinds();
        r.NumberColumn = QStringLiteral("EMPLOYEE_ID");
        r.NameColumn = QStringLiteral("EMPLOYEE_NAME");
        r.NoteColumn = QStringLiteral("EMPLOYEE_TEXT_NOTE");
        r.NoteSlot = QStringLiteral("21");
        // These texts repeat the last three kinds of FieldKinds() character for character; rename
        // them in both places.
        r.TypedKinds = {QStringLiteral("编号字段"), QStringLiteral("名称字段"), QStringLiteral("备注字段")};
        // The note's row may stand at 22 as the register seeds it; saving
        // slot 21 writes 21.
        r.OwnColumnSlots = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("21")};
        r.LineBreak = QStringLiteral("\r\n");
        return r;
    }();
    return rules;
}

const SlotLayout::TNamedPlaces& NamedPlaces() {
    static const SlotLayout::TNamedPlaces places = [] {
        // The size is fixed before the entries are assigned by index, so a fourth place needs a
        // larger count first.
        SlotLayout::TNamedPlaces p(3);
        p[0] = {"EMPLOYEE_ID", QLatin1String(kNumberEdit), 1, -1, "资料编号", "资料编号", false};
        p[1] = {"EMPLOYEE_NAME", QLatin1String(kNameEdit), 2, -1, "资料名称", "资料名称", false};
        // Unlike the two above, the note has no slot (0) but a row, and its starting caption is
        // empty: "备注" belongs to the minimal layout only.
        p[2] = {"EMPLOYEE_TEXT_NOTE", QLatin1String(kNoteEdit), 0, kNoteRow, {}, "备注", false};
        return p;
    }();
    return places;
}

SlotLayout::TPlacedRows PlaceRows(const QList<TLayoutRow>& rows) {
    SlotLayout::TPlacedRows placed(EditProfile());
    SlotLayout::StartLayout(placed, NamedPlaces());
    // With no rows the minimal layout is the whole result, since the loop below then does nothing.
    // Otherwise the rows are placed in the order given; nothing here sorts them by Order.
    if (rows.isEmpty()) SlotLayout::PlaceMinimal(placed, NamedPlaces());
    for (const TLayoutRow& r : rows)
        SlotLayout::PlaceRow(placed, NamedPlaces(), Catalogue(), r.FieldName, r.FindType, r.Order, r.DisplayName);
    return placed;
}

}  // namespace EmployeeLayout
