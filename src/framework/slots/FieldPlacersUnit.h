#pragma once

#include "SlotLayoutUnit.h"

#include <QString>

class QWidget;

// The placers of a window that lays out configured fields: each takes a
// row (column, input kind, slot, caption) of its own input kind and puts
// the column's control into the slot; PlaceFieldControl tries them in
// their order and answers the control of the first that takes the row.
// The window says what placing means for it (binding, moving, raising).
class TFieldPlacers {
public:
    virtual ~TFieldPlacers() = default;

    QWidget* PlaceFieldControl(const QString& column, const QString& findType, double slot, const QString& caption) {
        for (SlotLayout::TPlacer p : {SlotLayout::TPlacer::Date, SlotLayout::TPlacer::PickList,
                                      SlotLayout::TPlacer::Typed, SlotLayout::TPlacer::Number})
            if (QWidget* w = PlaceWith(p, column, findType, slot, caption)) return w;
        return nullptr;
    }
    QWidget* PlaceDateField(const QString& column, const QString& findType, double slot, const QString& caption) {
        return PlaceWith(SlotLayout::TPlacer::Date, column, findType, slot, caption);
    }
    QWidget* PlacePickListField(const QString& column, const QString& findType, double slot, const QString& caption) {
        return PlaceWith(SlotLayout::TPlacer::PickList, column, findType, slot, caption);
    }
    QWidget* PlaceTypedField(const QString& column, const QString& findType, double slot, const QString& caption) {
        return PlaceWith(SlotLayout::TPlacer::Typed, column, findType, slot, caption);
    }
    QWidget* PlaceNumberField(const QString& column, const QString& findType, double slot, const QString& caption) {
        return PlaceWith(SlotLayout::TPlacer::Number, column, findType, slot, caption);
    }

protected:
    // The control placed when the placer takes the row (its input kind and
    // column), else none.
    virtual QWidget* PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType, double slot,
                               const QString& caption) = 0;
};
