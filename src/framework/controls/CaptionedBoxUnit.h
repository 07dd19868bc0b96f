#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>

// How an entry panel sets a caption before its boxes.
struct TCaptionedBoxLook {
    int LabelWidth = 54;
    int LabelGap = 2;  // between the caption and its box
    int BoxHeight = 20;
};

// A box bound to `field` at (left, top), its caption (when given)
// right-aligned before it; the caption is named `labelName` when given.
template <class Box>
Box* PlaceCaptionedBox(QFrame* panel, const QString& name, const QString& caption, const QString& field, int left,
                       int top, int width, const TCaptionedBoxLook& look = {}, const QString& labelName = QString()) {
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, panel);
        if (!labelName.isEmpty()) label->setObjectName(labelName);
        label->setGeometry(left - look.LabelGap - look.LabelWidth, top + 3, look.LabelWidth, 16);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* box = new Box(panel);
    box->setObjectName(name);
    box->setGeometry(left, top, width, look.BoxHeight);
    box->setDataField(field);
    return box;
}
