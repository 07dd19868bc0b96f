#pragma once

#include "ClientDialogUnit.h"

class TQXEdit;

// "客户区域编辑窗口": the order number and the name of a region being added
// or renamed. The caller fills both edits, shows the dialog modally and
// reads them after OK, which needs both.
class TSetClientRegionForm : public TClientDialog {
    Q_OBJECT
public:
    explicit TSetClientRegionForm(QWidget* parent = nullptr);

    TQXEdit* QXEdit_ORDER_ID;
    TQXEdit* QXEdit_CLIENT_REGION_NAME;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    void Button_okClick();
    void Button_CloseClick();
};
