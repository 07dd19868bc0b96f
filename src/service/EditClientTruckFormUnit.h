#pragma once

#include "EditServiceRecordFormUnit.h"

// The second kind's record editor ("客户投诉资料录入编辑窗口" by default).
class TEditClientTruckForm : public TEditServiceRecordForm {
    Q_OBJECT
public:
    explicit TEditClientTruckForm(QWidget* owner = nullptr);
};
