#pragma once

#include "framework/controls/CaptionedBoxUnit.h"

// A captioned box of the gift windows, bound to `field`, the caption (when
// given) right-aligned before it.
template <class Box>
Box* PlaceGiftBox(QFrame* panel, const char* name, const QString& caption, const char* field, int left, int top,
                  int width) {
    return PlaceCaptionedBox<Box>(panel, QLatin1String(name), caption, QLatin1String(field), left, top, width);
}
