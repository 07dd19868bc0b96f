#pragma once

#include "TypeProfileUnit.h"

// "配件类别选择窗口": the accessory type picker. TypeId and TypeName name the chosen
// type after OK ("G001" and the type word before any choice).
class TSelectAdjunctTypeForm : public TTreePickerForm {
    Q_OBJECT
public:
    explicit TSelectAdjunctTypeForm(QWidget* owner = nullptr);

    const QString& TypeId() const { return NodeId; }
    const QString& TypeName() const { return NodeName; }
};
