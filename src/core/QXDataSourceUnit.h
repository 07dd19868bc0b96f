#pragma once

#include "platform/db/DataSource.h"

#include <QColor>
#include <QPointer>

// The kinds of controls the data source switches between its browsing and
// editing looks. The system's controls say which they are; plain Qt
// controls are recognised by class.
enum class TQXControlKind {
    None,
    Edit,               // plain edit
    DBEdit,             // data-aware edit
    DBComboBox,         // data-aware combo box
    ComboEdit,          // button edit
    DBComboEdit,        // data-aware button edit
    CaptionComboEdit,   // caption-button edit (and its data-aware form)
    DBLookupList,       // data-aware look-up list box
    DBLookupCombo,      // data-aware look-up combo box
    ListBox,            // plain list box
    ComboBox,           // plain combo box
    Grid,
};

// The tags by which a window steers the data source's switching of a control.
namespace SwitchTag {
inline constexpr int kGridStaysEnabled = 1;  // a grid enabled in every state
// Keeps one state in every state of the dataset: edits read-only, plain
// lists and combo boxes enabled, look-ups writable.
inline constexpr int kFixed = 2;
// A data-aware edit read-only and out of the tab order.
inline constexpr int kDisplayOnly = 3;
inline constexpr int kDisplayOnlyToo = 4;
// Enabled only while browsing; a button edit so tagged is left alone in
// master mode.
inline constexpr int kBrowsingOnly = 5;
inline constexpr int kButtonWhileBrowsing = 6;  // a button edit's button works while browsing
// The button works while browsing, and the edit never takes typing.
inline constexpr int kPickOnly = 7;
inline constexpr int kCommandWhileBrowsing = 30;  // enabled only while browsing, normal mode only
inline constexpr int kLeftAlone = 100;            // normal mode only
inline constexpr int kLookupWritable = 200;       // a look-up control writable in every state
// Tags from here on belong to a window's detail part; there 502 .. 507 act
// as 2 .. 7.
inline constexpr int kDetailBase = 500;
}  // namespace SwitchTag

// Implemented by the system's controls so the data source can switch them.
class TQXSwitchable {
public:
    virtual ~TQXSwitchable() = default;
    virtual TQXControlKind ControlKind() const = 0;
    virtual void SetSwitchReadOnly(bool readOnly) = 0;
    // The colour, the colour it returns to on leaving, and the focus colour.
    virtual void SetSwitchColors(const QColor& color, const QColor& focusColor) = 0;
    // The little button of button edits.
    virtual void SetSwitchButtonEnabled(bool) {}
};

// The data source of every data window: switches the window's tool buttons
// by state and rights, and its edit controls between read-only and writable
// with their colours, each time the dataset changes state.
class TQXDataSource : public db::DataSource {
    Q_OBJECT
public:
    explicit TQXDataSource(QWidget* owner = nullptr, QObject* parent = nullptr);

    QColor BrowseColor;
    QColor ColorOnFocus{Qt::black};
    QColor EditColor{Qt::white};
    bool ActiveColor = false;

    // Tool buttons (QAction or widget) and bit buttons of the window.
    QPointer<QObject> ButtonNew, ButtonAdd, ButtonEdit, ButtonPrint, ButtonCheck, ButtonDelete, ButtonCancel,
        ButtonSave, ButtonFind, ButtonOther, ButtonPrior, ButtonNext, ButtonFirst, ButtonLast;
    QPointer<QObject> Button_Add, Button_New, Button_Edit, Button_Delete, Button_Find, Button_Prior, Button_Next,
        Button_First, Button_Last, Button_Check, Button_Print, Button_Save, Button_Cancel, Button_Close;
    QPointer<QObject> SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5;

    bool RightAdd = true;
    bool RightEdit = true;
    bool RightPrint = true;
    bool RightCheck = true;
    bool RightDelete = true;

    bool IS_DETAIL_CHANGE = false;
    bool IS_MASTER_CHANGE = false;

    QWidget* Owner() const { return m_owner; }

    void Activate();
    void ApplyRights();
    void StateChanged();
    void SwitchControls();

    // Enabled state of a tool button or widget.
    static void SetObjectEnabled(QObject* o, bool on);

protected:
    void DoStateChange() override;

private:
    void SwitchOne(QWidget* w, bool browsing, const QColor& color, const QColor& focus);
    bool IsWindowControl(QWidget* w) const;

    QWidget* m_owner;
    bool m_activated = false;
};

// Switching helpers shared by the system's controls.
TQXControlKind ControlKindOf(QWidget* w);
void SetPaletteColor(QWidget* w, const QColor& color);
