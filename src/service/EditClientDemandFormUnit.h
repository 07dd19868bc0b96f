#pragma once

#include "EditServiceRecordFormUnit.h"

// The first kind's record editor ("客户回访资料录入编辑窗口" by default).
class TEditClientDemandForm : public TEditServiceRecordForm {
    Q_OBJECT
public:
    explicit TEditClientDemandForm(QWidget* owner = nullptr);
};
