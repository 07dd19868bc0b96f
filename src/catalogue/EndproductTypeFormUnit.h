#pragma once

#include "TypeTreeFormUnit.h"

// "产品类别资料录入编辑窗口": the type tree window over the product type profile.
class TEndproductTypeForm : public TTypeTreeForm {
    Q_OBJECT
public:
    explicit TEndproductTypeForm(QWidget* owner = nullptr);
};
