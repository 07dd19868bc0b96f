#pragma once

#include "framework/forms/QXDFormUnit.h"

class TQXDBEdit;
class TQXNDBGrid;

// The gift catalogue ("客户礼品资料录入编辑窗口"): every catalogue gift by
// name with its stock value, edited through the four boxes above the grid;
// F11 prints "礼品资料报表". Gift records never change it.
class TGiftNameForm : public TQXDForm {
    Q_OBJECT
public:
    explicit TGiftNameForm(QWidget* owner = nullptr);

    TQXDBEdit* QXDBEdit1;  // GIFT_NAME
    TQXDBEdit* QXDBEdit2;  // GIFT_PRICE
    TQXDBEdit* QXDBEdit3;  // GIFT_STORE_NUMBER
    TQXDBEdit* QXDBEdit4;  // NOTE
    TQXNDBGrid* DBGrid1;

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_printClick() override;
};
