#pragma once

#include "FindConditionUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/folders/OpenDirDialogUnit.h"  // TLanguage
#include "framework/forms/QXChildUnit.h"
#include "framework/controls/QXEditUnit.h"

#include "core/QXFunRecords.h"
#include "core/RunContext.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QPushButton;

// The pop-up chooser of a value: Value holds the text typed and ID comes in
// empty; a choice returns the text to show and a non-empty ID.
using TPopupWindowEvent = std::function<void(QString& Value, TSqlCondition& ID, QString& FieldName)>;
// Fills the value list of kind S; Value is the field name.
using TNoSElectSQLEvent = std::function<void(QString& Value, QComboBox* ComboBox)>;

// The five relations the dialogs install: "Like" "相似", "=" "等于",
// "<>" "不等于", "<=" "小于等于", ">=" "大于等于".
TFindConnectNamearray DefaultFindRelations();

// What the two search windows share: the field and relation boxes, the
// inputs each search kind shows, the value box's button (date picker or the
// pop-up), and the keys. The descendants add how conditions are taken.
class TQXFindBaseForm : public TForm {
    Q_OBJECT
public:
    explicit TQXFindBaseForm(QWidget* owner = nullptr);

    QComboBox* ComboBox1;  // fields
    QComboBox* ComboBox2;  // relations
    TQXComboBox* ComboBox3;  // value list
    TQXEdit* TextEdit;
    TQXComboEdit* DateEdit;  // date or pop-up value
    TQXEdit* YearEdit;
    TQXEdit* MonthEdit;
    QLabel* Label_Field;
    QLabel* Label_Relation;
    QLabel* Label_Year;
    QLabel* Label_Month;
    QLabel* Label_Value;
    QPushButton* SureButton;
    QPushButton* CloseButton;
    QPushButton* AllDataButton;

    // ---- the window's data ---------------------------------------------------
    TFieldsDataArray Fields;
    TFindConnectNamearray Connections;
    TSqlType SqlType = urStandard;
    bool FieldsChanged = true;
    bool AllData = false;
    QString FindKind;
    QString FieldName;
    QString PopupValue;
    TSqlCondition PopupId;
    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    QColor CalendarColor;
    QFont PickerFont;

    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

    // Empties and fills the field and relation boxes when the field list
    // changed since they were filled.
    void FillBoxes();
    void FieldChange();
    void ValueButtonClick();
    void ApplyColors(const QColor& notOnFocus, const QColor& onFocus, const QColor& color);
    // Empties the three boxes (items and text) and the value inputs.
    void ClearBoxes();
    void ClearValueInputs();

    // The description of the chosen field, or nullptr.
    const TFieldsData* ChosenField() const;
    // The caption the field box offers for a description.
    static QString OfferedCaption(const TFieldsData& d);
    // The operator of the chosen relation; empty when none is chosen.
    QString ChosenOperator() const;
    TFindValues Values() const;
    void FocusInput(TFindFocus focus);
    // Checks the field and relation boxes, then builds the chosen field's
    // condition; a refusal is shown with the focus on its input.
    bool BuildChosen(TFindResult& result);
    // Shows "等于" in a disabled relation box.
    void FixRelation();
    void SelectRelation(const QString& label);

protected:
    // The keys that move between the inputs: Enter everywhere; the arrows
    // only in the controls this answers true for.
    virtual bool ArrowsMove(QWidget* control) const = 0;
    // The field, relation and value rows, for the descendants' layouts.
    QGridLayout* InputGrid();
    QWidget* Inputs;  // the row of value inputs

private:
    void ShowInput(TFindInput input);
    void SetValueColour(TFindValueColour colour);
    // False, with the prompt shown, when pasting into the box would pass
    // what the column holds (the box would drop the paste unsaid).
    bool PasteFits(QLineEdit* box);

    // What the chosen field's column holds, in GBK bytes.
    int m_valueLimit = kFindValueMaxBytes;
};

// The component a data window places on its form: the properties and the
// showing of its window. The window is owned by the component and freed
// with it.
class TFindDialogBase : public QObject, public TQXLookTaker, public TImeNameCarrier {
    Q_OBJECT
public:
    explicit TFindDialogBase(QObject* owner);

    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    TSqlType SqlType = urStandard;
    QColor ColorNotOnFocus{Qt::white};
    QColor ColorOnFocus = kDefaultFocusColor;
    QColor Color{Qt::white};
    TLanguage Language = TLanguage::GB;
    QString Caption;
    int FieldIndex = -1;
    int ConnectionIndex = -1;
    QString AllDataSQL;

    void SetConnections(const TFindConnectNamearray& relations);
    bool GetAllData() const;
    virtual TQXFindBaseForm* Window() const = 0;

    // The look pass gives the dialect.
    void ApplyLook(const TQXLook& look) override { SqlType = look.SqlType; }

protected:
    // Passes the settings to the window, preselects (only while the field
    // box is empty, when asked), shows it modally; true on OK.
    bool Run(bool preselectOnlyWhenEmpty);
};
