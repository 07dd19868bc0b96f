#include "EmployeeLayoutUnit.h"

namespace EmployeeLayout {

using SlotLayout::ButtonEditName;
using SlotLayout::EditName;
using SlotLayout::MakePlacement;
using SlotLayout::TPlacer;

namespace {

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
    static const SlotLayout::TSlotProfile profile = [] {
        SlotLayout::TSlotProfile p = SlotLayout::RecordGridProfile();
        p.FullRows = {{110, 63, 738, 21, 61, {}}};
        SlotLayout::TLiftRule note;
        note.Row = kNoteRow;
        note.OnlyWhenLower = true;
        p.Lifts = {note};
        return p;
    }();
    return profile;
}

const SlotLayout::TNamedPlaces& NamedPlaces() {
    static const SlotLayout::TNamedPlaces places = [] {
        SlotLayout::TNamedPlaces p(3);
        p[0] = {"EMPLOYEE_ID", QLatin1String(kNumberEdit), 1, -1, "资料编号", "资料编号", false};
        p[1] = {"EMPLOYEE_NAME", QLatin1String(kNameEdit), 2, -1, "资料名称", "资料名称", false};
        p[2] = {"EMPLOYEE_TEXT_NOTE", QLatin1String(kNoteEdit), 0, kNoteRow, {}, "备注", false};
        return p;
    }();
    return places;
}

SlotLayout::TPlacedRows PlaceRows(const QList<TLayoutRow>& rows) {
    SlotLayout::TPlacedRows placed(EditProfile());
    SlotLayout::StartLayout(placed, NamedPlaces());
    if (rows.isEmpty()) SlotLayout::PlaceMinimal(placed, NamedPlaces());
    for (const TLayoutRow& r : rows)
        SlotLayout::PlaceRow(placed, NamedPlaces(), Catalogue(), r.FieldName, r.FindType, r.Order, r.DisplayName);
    return placed;
}

}  // namespace EmployeeLayout
