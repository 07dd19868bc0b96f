#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>

// A captioned box of the gift windows, bound to `field`, the caption (when
// given) right-aligned before it.
template <class Box>
Box* PlaceGiftBox(QFrame* panel, const char* name, const QString& caption, const char* field, int left, int top,
                  int width) {
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, panel);
        label->setGeometry(left - 56, top + 3, 54, 16);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* box = new Box(panel);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, top, width, 20);
    box->setDataField(QLatin1String(field));
    return box;
}
