#pragma once

#include "TypeProfileUnit.h"

// "产品类别选择窗口": the product type picker. TypeId and TypeName name the chosen
// type after OK ("G001" and the type word before any choice).
class TSelectEndproductTypeForm : public TTreePickerForm {
    Q_OBJECT
public:
    explicit TSelectEndproductTypeForm(QWidget* owner = nullptr);

    const QString& TypeId() const { return NodeId; }
    const QString& TypeName() const { return NodeName; }
};
