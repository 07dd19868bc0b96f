#pragma once

#include "TypeTreeFormUnit.h"

// "配件类别资料录入编辑窗口": the type tree window over the accessory type profile.
class TAdjunctTypeForm : public TTypeTreeForm {
    Q_OBJECT
public:
    explicit TAdjunctTypeForm(QWidget* owner = nullptr);
};
