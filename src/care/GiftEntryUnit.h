#pragma once

#include "GiftBoxUnit.h"
#include "GiftRules.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QBoxLayout;
class TEmployeeChooser;
class TEmployeePicker;
class TQXTreeView;
class TFindFormDialog;
class TQXDataSource;
class TQXDBComboEdit;
class TQXDBEdit;
class TQXQuery;
class TSelectGiftNameForm;
class TSetStatusForm;
class QWidget;
namespace db {
class UpdateSql;
}

// The boxes of a gift record, in tab order: number, date (typed or picked),
// gift (typed or from the catalogue picker), price, quantity, value,
// employee (typed or picked) and note. Price, quantity and value are kept
// consistent by the value arithmetic while the record is added or edited.
class TGiftEntryPanel : public QFrame {
    Q_OBJECT
public:
    explicit TGiftEntryPanel(QWidget* parent);
    ~TGiftEntryPanel() override;

    void Bind(TQXQuery* query, TQXDataSource* source);
    void SetEmployeePicker(TEmployeeChooser* picker) { m_employeePicker = picker; }

    TQXDBEdit* QXDBEdit1;            // GIFT_ID
    TQXDBComboEdit* QXDBComboEdit1;  // GIFT_DATE
    TQXDBComboEdit* QXDBComboEdit2;  // GIFT_NAME
    TQXDBEdit* QXDBEdit2;            // GIFT_PRICE
    TQXDBEdit* QXDBEdit3;            // GIFT_NUMBER
    TQXDBEdit* QXDBEdit4;            // GIFT_MONEY
    TQXDBComboEdit* QXDBComboEdit3;  // GIFT_EMPLOYEE_NAME
    TQXDBEdit* QXDBEdit5;            // NOTE

    // The catalogue picker over the name box's text; true when a gift was
    // written. The button always opens it, Enter only in an empty box.
    bool PickGiftName(bool fromButton);
    // Runs just before the catalogue picker shows (for tests).
    std::function<void(TSelectGiftNameForm*)> OnGiftPicker;

private:
    bool Editing() const;
    void BoxTextChanged(GiftRules::TValueBox box, const QString& text);
    TQXDBEdit* BoxOf(GiftRules::TValueBox box) const;

    QPointer<TQXQuery> m_query;
    TEmployeeChooser* m_employeePicker = nullptr;
    GiftRules::TGiftValueArithmetic m_values;
    bool m_writing = false;
    QList<QObject*> m_hooks;
};

// The status command of the gift windows over the current record of
// `gifts`: the dialog of the two statuses (the other one preselected when
// asked), nothing for the record's own status, else one status write
// through `statusUpdate` (the query's own when null). A failed write leaves
// the row as stored and is reported once, by the query.
void ChangeGiftStatus(QWidget* owner, TQXQuery* gifts, db::UpdateSql* statusUpdate, bool preselectOther,
                      const std::function<void(TSetStatusForm*)>& beforeShow);

// The search dialog of the gift record windows: `fields` under `caption`,
// the all-data button, the window colours, and the value pickers of the
// gift name (the catalogue), the phone (on the client alias "B") and the
// employee (the window's picker, made on first use by `picker`).
void PrepareGiftSearch(TFindFormDialog* dialog, const TFieldsDataArray& fields, const QString& caption,
                       std::function<TEmployeePicker*()> picker);

// The client region tree of the gift windows ("TreeView1", its nodes read
// on expanding), added at the left of `row` in `body`.
TQXTreeView* AddRegionTree(QWidget* body, QBoxLayout* row);
