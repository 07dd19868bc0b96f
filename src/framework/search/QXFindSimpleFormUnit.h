#pragma once

#include "QXFindBaseUnit.h"

// The single-condition search window: one field, one relation, one value;
// OK builds the condition.
class TQXFindSimpleForm : public TQXFindBaseForm {
    Q_OBJECT
public:
    explicit TQXFindSimpleForm(QWidget* owner = nullptr);

    // The condition built on OK.
    TSqlCondition Where;

    void SureButtonClick();
    void AllDataButtonClick();

protected:
    bool ArrowsMove(QWidget* control) const override;
};
