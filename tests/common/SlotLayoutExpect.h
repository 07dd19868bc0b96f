#pragma once

#include "framework/slots/SlotLayoutUnit.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

// Checks of a layout result that the record-window layout tables share.

// A control in view at this rectangle (20 high).
struct TExpectedPlace {
    const char* control;
    int left, top, width;
};

// Every listed control in view at its place, every parked one out of view
// at the park top, out of the focus chain.
inline void ExpectPlaces(const SlotLayout::TLayoutResult& r, const QList<TExpectedPlace>& places,
                         const QList<const char*>& parked) {
    for (const TExpectedPlace& p : places) {
        const SlotLayout::TControlPlace* got = r.Find(QLatin1String(p.control));
        ASSERT_TRUE(got) << p.control;
        EXPECT_TRUE(got->Visible) << p.control;
        EXPECT_EQ(got->Rect, QRect(p.left, p.top, p.width, 20)) << p.control;
    }
    for (const char* control : parked) {
        const SlotLayout::TControlPlace* got = r.Find(QLatin1String(control));
        ASSERT_TRUE(got) << control;
        EXPECT_FALSE(got->Visible) << control;
        EXPECT_EQ(got->Rect.top(), 1000) << control;
        EXPECT_EQ(got->Tab, -1) << control;
    }
}

// The captions of slots 3 to 20 on view are exactly these ("slot text").
inline void ExpectShownCaptions(const SlotLayout::TLayoutResult& r, QList<std::pair<int, const char*>> captions) {
    QStringList shown, expected;
    for (int k = 3; k < r.SlotCaptions.size(); ++k)
        if (r.SlotCaptions[k].Visible) shown << QStringLiteral("%1 %2").arg(k).arg(r.SlotCaptions[k].Text);
    std::sort(captions.begin(), captions.end());
    for (const auto& [slot, text] : captions) expected << QStringLiteral("%1 %2").arg(slot).arg(QString::fromUtf8(text));
    EXPECT_EQ(shown, expected);
}
