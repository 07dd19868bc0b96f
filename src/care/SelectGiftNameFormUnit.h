#pragma once

#include "framework/forms/QXAppPopFormUnit.h"

#include <QString>

class QFrame;
class TQXDBEdit;
class TQXDataSource;

// The catalogue's four boxes (name, price, stock on the first row, note on
// the second) on `panel`, bound through `source`; the catalogue window and
// the picker both place them.
struct TGiftNameBoxes {
    TQXDBEdit* Name;
    TQXDBEdit* Price;
    TQXDBEdit* Stock;
    TQXDBEdit* Note;
};
TGiftNameBoxes PlaceGiftNameBoxes(QFrame* panel, TQXDataSource* source, int noteWidth);

// The gift picker ("礼品资料录入编辑窗口"): the catalogue gifts whose name
// contains the caller's filter, editable in place through the boxes above
// the grid under the catalogue's rights; OK, F3 or a double click chooses
// the current gift. The caller sets NameFilter and calls RefreshGiftNames
// before showing it.
class TSelectGiftNameForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TSelectGiftNameForm(QWidget* owner = nullptr);

    QString NameFilter;

    TQXDBEdit* QXDBEdit1;  // GIFT_NAME
    TQXDBEdit* QXDBEdit2;  // GIFT_PRICE
    TQXDBEdit* QXDBEdit3;  // GIFT_STORE_NUMBER
    TQXDBEdit* QXDBEdit4;  // NOTE

    void FormCreate() override;
    void FormShow() override;
    void RefreshGiftNames();
    void DBGridDblClick() override;

    // The current gift's name and price, as the record editors copy them.
    QString ChosenName() const;
    QString ChosenPrice() const;
};
