#pragma once

#include "core/RunContext.h"

#include <QColor>
#include <QFont>
#include <QString>

// The look the child-window manager hands a window's controls; kept below
// the forms so that a control can take it without knowing the forms.

// What the look pass hands out: the window's colours, its language font, the
// database name and the dialect.
struct TQXLook {
    QColor Color;
    QColor LabelColor;
    QColor EditColor;
    QColor ColorOnFocus;
    QFont LanguageFont;
    QString DataBaseName;
    TSqlType SqlType = urStandard;
};

// Controls whose row of the look pass is their own (search dialogs, tree
// views) implement this and take what they need.
class TQXLookTaker {
public:
    virtual ~TQXLookTaker() = default;
    virtual void ApplyLook(const TQXLook& look) = 0;
};
