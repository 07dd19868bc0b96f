#pragma once

#include "core/QXDataSourceUnit.h"

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QString>
#include <QToolButton>

#include <exception>
#include <functional>

class QFocusEvent;
class QInputMethodEvent;
class QValidator;

// The program's own edit, list and combo controls: a focus colour while they
// hold the focus, the user's input method carried from one text field to the
// next (figure fields name none), and an input kind that filters the keys
// typed and bounds the text. Moving between controls with Enter and the
// arrows is the per-form component's work, not theirs.

namespace QXEditUnit {
Q_NAMESPACE
// etTime and etPhone behave as etString.
enum TEditTypes { etString, etInteger, etFloat, etDate, etTime, etPhone };
Q_ENUM_NS(TEditTypes)
}  // namespace QXEditUnit

using QXEditUnit::TEditTypes;
using enum QXEditUnit::TEditTypes;

// Raised by the per-form component when Enter is pressed in the control; a
// handler that sets value to true keeps the focus in the control.
using TSelectEvent = std::function<void(QObject* sender, bool& value)>;
using TNotifyEvent = std::function<void(QObject* sender)>;

// The default focus colour, clAqua.
inline const QColor kDefaultFocusColor{0, 255, 255};

// The key filter's answer for a key it refuses; the control never inserts it.
inline constexpr QChar kRejectedKey{15};

// The key filter of the typed and button edits for one typed character:
// returns the character to insert (the decimal point for a "," in an amount)
// or kRejectedKey. maxLength is the control's bound in bytes (0: none); the
// integer filter sets it to 11 once a minus is in play. selectedFromStart
// means the control has a selection beginning at its first character, which
// lets integer and amount fields take any key.
QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, bool selectedFromStart, int& maxLength);

// A key filter of the family: FilterEditKey, or FilterCaptionEditKey of the
// caption twins. Both pass the keys of the kinds they do not filter as they are.
using TEditKeyFilter = QChar (*)(TEditTypes type, QChar key, const QString& text, bool selectedFromStart,
                                 int& maxLength);

// Runs a key filter over a key event of a line edit (or a combo box's edit
// part; none: the event passes). Answers false when the event passes as it
// is; otherwise hands what is left of it (nothing, or the decimal point for
// a comma) to `forward` and answers true. A bound the filter changes goes to
// setBound.
bool FilterKeyEvent(TEditKeyFilter filter, TEditTypes type, QKeyEvent* event, const QLineEdit* edit, int maxLength,
                    const std::function<void(int)>& setBound, const std::function<void(QKeyEvent*)>& forward);
// The same for text committed by an input method.
bool FilterCommit(TEditKeyFilter filter, TEditTypes type, QInputMethodEvent* event, const QLineEdit* edit,
                  int maxLength, const std::function<void(int)>& setBound,
                  const std::function<void(QInputMethodEvent*)>& forward);

// Sets the GBK byte bound (0: no bound) of an edit's validator; a change
// that would pass it is undone, typed or pasted alike.
void SetGbkBound(QValidator* bound, int bytes);

// The entry length bounds: amounts get 16 when unbounded, dates always 10.
int EntryBound(TEditTypes type, int maxLength);

// An entry that selects the text: not one by the mouse or by the window
// coming to the front.
bool SelectsOnEntry(const QFocusEvent* event);

// Whether the focus is in a control. Focus that leaves for a context menu or
// a drop-down list and comes back is no exit and entry of the control.
class TEntryState {
public:
    // True when the event enters (leaves) the control.
    bool Enters(const QFocusEvent* event);
    bool Leaves(const QFocusEvent* event);

private:
    bool m_entered = false;
};

// Integer, amount and date fields name no input method.
bool IsFigureKind(TEditTypes type);

// The picture of gkEllipsis for a button of the given width: a monochrome
// image one state wide and 4 high with three 2-by-2 dots.
QImage EllipsisGlyph(int buttonWidth);

// The controls that take a window's input-method name (SetFormImeName finds
// them through this base). The name is the platform's input method to select
// on entry; empty selects none.
class TImeNameCarrier {
public:
    virtual ~TImeNameCarrier() = default;
    QString ImeName() const { return m_imeName; }
    void setImeName(const QString& name) { m_imeName = name; }

private:
    QString m_imeName;
};

// Focus colour shared by the family: the colour in place on entry comes back
// on exit, whatever was set while the control had the focus.
class TFocusColour {
public:
    QColor ColorOnFocus = kDefaultFocusColor;
    bool FocusColorChange = true;

    void Enter(QWidget* control);
    void Exit(QWidget* control);

private:
    QColor m_saved;
    bool m_painted = false;
};

// The background colour of one of these controls (the palette's base role).
QColor ControlColor(const QWidget* control);
void SetControlColor(QWidget* control, const QColor& color);
// The data source's colours: the colour and the focus colour. A control
// that holds the focus returns on exit to the colour saved on its entry.
void SwitchControlColors(QWidget* control, TFocusColour& focus, const QColor& color, const QColor& focusColor);

// A password box: what is typed is hidden, each character shown as "*"
// whatever mark the platform's style would draw.
void SetPasswordEcho(QLineEdit* edit);

// The focus-colour properties of a control of the family and its part in the
// data source's switching of colours. Control is the control's own class.
template <class Control>
class TFocusColoured : public TQXSwitchable {
public:
    QColor ColorOnFocus() const { return m_focus.ColorOnFocus; }
    void setColorOnFocus(const QColor& color) { m_focus.ColorOnFocus = color; }
    bool FocusColorChange() const { return m_focus.FocusColorChange; }
    void setFocusColorChange(bool on) { m_focus.FocusColorChange = on; }
    QColor Color() const { return ControlColor(static_cast<const Control*>(this)); }
    void setColor(const QColor& color) { SetControlColor(static_cast<Control*>(this), color); }

    void SetSwitchColors(const QColor& color, const QColor& focusColor) override {
        SwitchControlColors(static_cast<Control*>(this), m_focus, color, focusColor);
    }

protected:
    TFocusColour m_focus;
};

// ---- TQXEdit ---------------------------------------------------------------

class TQXEdit : public QLineEdit, public TImeNameCarrier, public TFocusColoured<TQXEdit> {
    Q_OBJECT
    Q_PROPERTY(QXEditUnit::TEditTypes EditType READ EditType WRITE setEditType)
public:
    explicit TQXEdit(QWidget* parent = nullptr);

    TEditTypes EditType() const { return m_editType; }
    void setEditType(TEditTypes type);
    // The bound in GBK bytes; 0 is none.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int bytes);
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

    TSelectEvent OnSelect;

    TQXControlKind ControlKind() const override { return TQXControlKind::Edit; }
    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TEditTypes m_editType = etString;
    int m_maxLength = 0;
    bool m_autoSelect = true;
    TEntryState m_entry;
    QValidator* m_bound;
};

// ---- TQXMEdit: a masked edit; no input kind, always a text field -----------

class TQXMEdit : public QLineEdit, public TQXSwitchable {
    Q_OBJECT
public:
    explicit TQXMEdit(QWidget* parent = nullptr);

    QString EditMask() const { return inputMask(); }
    void setEditMask(const QString& mask) { setInputMask(mask); }
    QColor ColorOnFocus() const { return m_focus.ColorOnFocus; }
    void setColorOnFocus(const QColor& color) { m_focus.ColorOnFocus = color; }
    QColor Color() const { return ControlColor(this); }
    void setColor(const QColor& color) { SetControlColor(this, color); }
    QString ImeName() const { return m_imeName; }
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

    TSelectEvent OnSelect;

    TQXControlKind ControlKind() const override { return TQXControlKind::Edit; }
    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void SetSwitchColors(const QColor& color, const QColor& focusColor) override {
        SwitchControlColors(this, m_focus, color, focusColor);
    }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TFocusColour m_focus;
    QString m_imeName;
    bool m_autoSelect = true;
    TEntryState m_entry;
};

// ---- TQXComboBox: editable by default; the filter acts on its edit part ----

class TQXComboBox : public QComboBox, public TImeNameCarrier, public TFocusColoured<TQXComboBox> {
    Q_OBJECT
    Q_PROPERTY(QXEditUnit::TEditTypes EditType READ EditType WRITE setEditType)
public:
    explicit TQXComboBox(QWidget* parent = nullptr);

    TEditTypes EditType() const { return m_editType; }
    void setEditType(TEditTypes type);
    // The bound of the edit part in GBK bytes; 0 is none.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int bytes);

    TQXControlKind ControlKind() const override { return TQXControlKind::ComboBox; }
    void SetSwitchReadOnly(bool readOnly) override { setEnabled(!readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The edit part is made anew when the box turns editable.
    void AttachBound();
    void ApplyInputMethodRule();

    TEditTypes m_editType = etString;
    int m_maxLength = 0;
    TEntryState m_entry;
    QValidator* m_bound;
};

// ---- TQXListBox ------------------------------------------------------------

class TQXListBox : public QListWidget, public TImeNameCarrier, public TFocusColoured<TQXListBox> {
    Q_OBJECT
public:
    explicit TQXListBox(QWidget* parent = nullptr);


    TQXControlKind ControlKind() const override { return TQXControlKind::ListBox; }
    void SetSwitchReadOnly(bool readOnly) override { setEnabled(!readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TEntryState m_entry;
};

// ---- button edits ----------------------------------------------------------

enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

// The little button inside a button edit's frame; two lines at its left edge
// blend it into the frame.
class TEditButton : public QToolButton {
    Q_OBJECT
public:
    explicit TEditButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// What the button edits and their caption twins share: a line edit with a
// button or caption at its right edge that the text keeps clear of, the
// input kind and byte bound, DirectInput and the control's own read-only
// flag, the hooks of a drop-down list, and the entry and exit steps. The
// button or caption itself and the input method are the derived classes'
// work. No Q_OBJECT: the derived
// classes keep QLineEdit as their meta-object's base.
class TButtonEditBase : public QLineEdit, public TFocusColoured<TButtonEditBase> {
public:
    int ButtonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    // Read by the button edits' key handling; the caption twins keep it for
    // the form descriptions only.
    QKeySequence ClickKey() const { return m_clickKey; }
    void setClickKey(const QKeySequence& key) { m_clickKey = key; }
    bool DirectInput() const { return m_directInput; }
    void setDirectInput(bool on);
    // The control's own read-only flag; the edit itself is read-only also
    // while DirectInput is off.
    bool ReadOnly() const { return GetReadOnly(); }
    void setReadOnly(bool on);
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }
    QString EditMask() const { return inputMask(); }
    void setEditMask(const QString& mask) { setInputMask(mask); }
    // The bound in GBK bytes; 0 is none.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int bytes);

    TEditTypes EditType() const { return m_editType; }
    void setEditType(TEditTypes type);

    TSelectEvent OnSelect;

    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }

protected:
    // `filter` is the key filter of the family the control belongs to.
    TButtonEditBase(QWidget* parent, TEditKeyFilter filter);

    TEditKeyFilter KeyFilter() const { return m_keyFilter; }
    // Where the derived class puts its button or caption.
    QWidget* ButtonContainer() const { return m_container; }
    // Sets the width without the checks of setButtonWidth (the button's
    // enabling and hiding).
    void SetButtonWidthValue(int width) { m_buttonWidth = width; }

    // Hooks of a drop-down list attached to the edit; no window attaches one.
    virtual bool CanAcceptValue(const QVariant& value) const;
    virtual void ApplyValue(const QVariant& value);
    virtual void PopupTextChanged() {}
    virtual bool GetReadOnly() const { return m_readOnly; }
    virtual bool EditCanModify() { return !GetReadOnly(); }
    // Runs on every change of the text.
    virtual void Change() {}
    // The typed-edit entry and exit steps (length bound, colour).
    virtual void DoEnter();
    virtual void DoExit();

    // Sizes the button or caption to the container's rectangle (of the
    // button width); answers whether it is to be shown.
    virtual bool PlaceButton(const QRect& area) = 0;
    // The width the caption or the arrow takes in the current font. The
    // button is placed this wide when ButtonWidth, its least width, is less.
    virtual int ContentWidth() const { return 0; }
    // The button's picture follows a new button width.
    virtual void ButtonWidthChanged() {}
    // Runs after the input kind or the edit's read-only state is set; only
    // the button edits carry the input method.
    virtual void ApplyInputMethodRule() {}

    // Places the button or caption at the right edge and keeps the text
    // clear of it.
    void UpdateButtonBounds();
    // Applies the control's own read-only flag and DirectInput to the edit.
    void UpdateReadOnly();

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Cut and paste while the text cannot change, then the key filter.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TEditKeyFilter m_keyFilter;
    QWidget* m_container;
    int m_buttonWidth = 21;
    QKeySequence m_clickKey;
    bool m_directInput = true;
    bool m_readOnly = false;
    bool m_autoSelect = true;
    int m_maxLength = 0;
    TEditTypes m_editType = etString;
    TEntryState m_entry;
    QValidator* m_bound;
};

// A single-line edit with a button at its right edge, for fields whose value
// is usually picked: the window handles OnButtonClick and writes the result.
// The data-aware form derives from this class and overrides the virtual
// operations (read-only state, modify permission, change, focus steps).
class TQXCustomComboEdit : public TButtonEditBase, public TImeNameCarrier {
    Q_OBJECT
    Q_PROPERTY(QXEditUnit::TEditTypes EditType READ EditType WRITE setEditType)
public:
    explicit TQXCustomComboEdit(QWidget* parent = nullptr);
    ~TQXCustomComboEdit() override;

    QString ButtonCaption() const;
    void setButtonCaption(const QString& caption);
    QString ButtonHint() const;
    void setButtonHint(const QString& hint);
    QPixmap Glyph() const { return m_glyph; }
    void setGlyph(const QPixmap& glyph);
    int NumGlyphs() const;
    void setNumGlyphs(int count);
    TGlyphKind GlyphKind() const { return m_glyphKind; }
    void setGlyphKind(TGlyphKind kind);
    bool ButtonEnabled() const;
    void setButtonEnabled(bool enabled);
    bool ButtonVisible() const { return m_buttonVisible; }
    void setButtonVisible(bool on) { m_buttonVisible = on; }

    // The text height plus four border heights plus 1.
    int MinimumEditHeight() const;

    TNotifyEvent OnButtonClick;

    TEditButton* Button() const { return m_button; }

    TQXControlKind ControlKind() const override { return TQXControlKind::ComboEdit; }
    void SetSwitchButtonEnabled(bool enabled) override { setButtonEnabled(enabled); }

protected:
    // The picture for gkDefault; the base class has none.
    virtual QPixmap GetDefaultGlyph() const { return {}; }
    // Raises OnButtonClick; the button and ClickKey come here.
    virtual void ButtonClick();
    // The typed-edit entry and exit steps with the input method.
    void DoEnter() override;
    void DoExit() override;

    bool PlaceButton(const QRect& area) override;
    int ContentWidth() const override;
    void ButtonWidthChanged() override { BuildGlyph(); }

    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildGlyph();
    void ApplyInputMethodRule() override;

    TEditButton* m_button;
    QSize m_defaultIconSize;
    int m_savedButtonWidth = 21;
    QPixmap m_glyph;
    int m_numGlyphs = 1;
    int m_defaultNumGlyphs = 1;
    TGlyphKind m_glyphKind = gkCustom;
    bool m_buttonVisible = true;
};

class TQXComboEdit : public TQXCustomComboEdit {
    Q_OBJECT
public:
    explicit TQXComboEdit(QWidget* parent = nullptr) : TQXCustomComboEdit(parent) {}
};

// ---- data-aware controls ------------------------------------------------------

// The binding of a data-aware control to one field of its data source. The
// control may change the field only while the dataset adds or edits a row
// and neither this link (the control's ReadOnly) nor the field is
// read-only; it never starts an edit unless the data source allows controls
// to (TQXDataSource does not: editing starts through the query).
class TDBFieldLink {
public:
    explicit TDBFieldLink(QObject* control);
    ~TDBFieldLink();
    TDBFieldLink(const TDBFieldLink&) = delete;
    TDBFieldLink& operator=(const TDBFieldLink&) = delete;

    db::FieldDataLink* Link() const { return m_link; }
    db::DataSource* DataSource() const { return m_link->GetDataSource(); }
    void SetDataSource(db::DataSource* source);
    QString DataField() const { return m_link->FieldName(); }
    void SetDataField(const QString& name);
    db::Field* Field() const { return m_link->GetField(); }

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    bool CanModify() const;
    bool Editing() const;
    // Puts the dataset into edit state when allowed; true when editing.
    bool Edit();
    // The control's value changed; ignored while it shows the field's value
    // and while no row is being edited.
    void Modified();
    // Shows the field's value again and forgets a pending change.
    void Reset() { m_link->Reset(); }
    // Writes a pending change into the row; false when the field refused
    // it, with the failure in `error`.
    bool UpdateRecord(std::exception_ptr* error = nullptr);

    bool Focused() const { return m_focused; }
    void SetFocused(bool on) { m_focused = on; }
    // True while the field's value is being put into the control.
    bool Showing() const { return m_showing; }

    // Show the field's value (run with Showing() set), the editing state
    // changed, write the control's value into the field.
    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;

private:
    db::FieldDataLink* m_link;
    bool m_readOnly = false;
    bool m_focused = false;
    bool m_showing = false;
};

// The character a key event types (its first), or Esc; QChar() for keys
// that type nothing.
QChar TypedChar(const QKeyEvent* event);

// True when a field of this type takes the character (numbers take digits,
// signs and, for amounts, the decimal point and an exponent).
bool FieldAcceptsChar(const db::Field* field, QChar c);

// The data-aware steps of a key typed into a bound line edit, run before the
// control's own handling. `filtered` is what the control's key filter makes
// of the key's character (QChar() for keys without one). Delete, Shift+Insert,
// backspace, cut, paste and printable characters put the dataset into edit
// state; Esc that passed the filter shows the field's value again and
// selects it. Answers true when the key is consumed (a character the field
// refuses, with a beep).
bool DBEditKeyStep(TDBFieldLink& data, QLineEdit* edit, const QKeyEvent* event, QChar filtered, bool directInput);

// Puts the field's value into a bound line edit: alignment by the field's
// type, its edit mask, a string field's size as the bound when none is set,
// the edit text while the control has the focus and may change the field,
// else the display text.
void ShowFieldInEdit(TDBFieldLink& data, QLineEdit* edit, const std::function<int()>& maxLength,
                     const std::function<void(int)>& setMaxLength);

// The text a bound line edit writes into its field. With an edit mask, a
// mask left blank is no value and a mask filled only in part is refused
// (EDatabaseError).
QString BoundEditText(const QLineEdit* edit);

// After a failed exit: the control takes the focus back with its text
// selected once the focus change is over; `report` (may be empty) runs first.
void RefocusAfterRefusal(QLineEdit* edit, std::function<void()> report);

// What a key filter makes of a key's character (TypedChar), without changing
// the control's bound; QChar() for keys that type nothing.
QChar FilteredChar(TEditKeyFilter filter, TEditTypes type, const QKeyEvent* event, const QLineEdit* edit,
                   int maxLength);

// The binding of a data-aware control of the family to its field: the
// data properties, the entry and exit steps, and the glue of a bound line
// edit. Control is the control's own class.
template <class Control>
class TDataAware {
public:
    db::DataSource* DataSource() const { return m_data.DataSource(); }
    void setDataSource(db::DataSource* source) { m_data.SetDataSource(source); }
    QString DataField() const { return m_data.DataField(); }
    void setDataField(const QString& name);
    // The link's read-only setting; the control is read-only also while no
    // row is being edited.
    bool ReadOnly() const { return m_data.ReadOnly(); }
    void setReadOnly(bool on) { m_data.SetReadOnly(on); }
    db::FieldDataLink* DataLink() const { return m_data.Link(); }

protected:
    explicit TDataAware(Control* control) : m_data(control) {}

    // Entry: the field's value is shown afresh, unless the control is back
    // after a refused value, whose text stays.
    void EnterField() {
        m_data.SetFocused(true);
        if (m_refocus)
            m_refocus = false;
        else
            m_data.Reset();
    }
    // Exit: writes a pending change; false when the field refused it (the
    // failure in `error`), and the control is to take the focus back.
    bool LeaveField(std::exception_ptr* error = nullptr) {
        if (!m_data.UpdateRecord(error)) return false;
        m_data.SetFocused(false);
        m_data.Reset();
        return true;
    }
    // A bound line edit shows the field's value, turns writable while a row
    // is being edited (through setEditReadOnly) and writes its text back.
    void BindLineEdit(std::function<void(bool)> setEditReadOnly);
    // The button edits' answer to a refused value: no message, the control
    // takes the focus back with its text selected.
    void RefocusSilently() {
        m_refocus = true;
        static_cast<Control*>(this)->selectAll();
        RefocusAfterRefusal(static_cast<Control*>(this), {});
    }
    // DBEditKeyStep for the control's own edit; true when the key is consumed.
    bool FieldKeyStep(QKeyEvent* event, QChar filtered, bool directInput);

    TDBFieldLink m_data;
    bool m_refocus = false;
};

template <class Control>
void TDataAware<Control>::setDataField(const QString& name) {
    // A string field's size taken as the bound is given back first, so the
    // next field's size can take its place.
    if constexpr (requires(Control& c) { c.setMaxLength(c.MaxLength()); }) {
        Control* c = static_cast<Control*>(this);
        const db::Field* f = m_data.Field();
        if (f && f->DataType() == db::FieldType::String && f->Size() > 0 && c->MaxLength() == f->Size())
            c->setMaxLength(0);
    }
    m_data.SetDataField(name);
}

template <class Control>
void TDataAware<Control>::BindLineEdit(std::function<void(bool)> setEditReadOnly) {
    // The control is cast when the link calls, not here: a base of the
    // control may bind while the control is still being built.
    m_data.OnDataChange = [this] {
        Control* c = static_cast<Control*>(this);
        ShowFieldInEdit(m_data, c, [c] { return c->MaxLength(); }, [c](int b) { c->setMaxLength(b); });
    };
    m_data.OnEditingChange = [this, setEditReadOnly] { setEditReadOnly(!m_data.Editing()); };
    m_data.OnUpdateData = [this] {
        if (db::Field* f = m_data.Field()) f->SetAsString(BoundEditText(static_cast<Control*>(this)));
    };
}

template <class Control>
bool TDataAware<Control>::FieldKeyStep(QKeyEvent* event, QChar filtered, bool directInput) {
    if (!DBEditKeyStep(m_data, static_cast<Control*>(this), event, filtered, directInput)) return false;
    event->accept();
    return true;
}

// ---- TQXDBEdit -----------------------------------------------------------------

// A typed edit bound to a field. A value the field refuses on leaving keeps
// the focus in the control and is reported by the application's handler.
class TQXDBEdit : public TQXEdit, public TDataAware<TQXDBEdit> {
    Q_OBJECT
public:
    explicit TQXDBEdit(QWidget* parent = nullptr);

    using TDataAware::setReadOnly;

    TQXControlKind ControlKind() const override { return TQXControlKind::DBEdit; }
    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TEntryState m_dbEntry;
};

// ---- TQXDBComboBox ---------------------------------------------------------------

// A typed combo box bound to a text field; its items are the window's fixed
// choices. The list cannot be dropped or stepped through while the field
// cannot be changed.
class TQXDBComboBox : public TQXComboBox, public TDataAware<TQXDBComboBox> {
    Q_OBJECT
public:
    explicit TQXDBComboBox(QWidget* parent = nullptr);

    TQXControlKind ControlKind() const override { return TQXControlKind::DBComboBox; }
    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }

    void showPopup() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Show();
    void UpdateEditReadOnly();

    TEntryState m_dbEntry;
};

// ---- look-up controls ------------------------------------------------------------

// The rows of a look-up list: the key of each row of the list source's
// dataset (KeyField) with the text shown for it (ListField).
struct TLookupRow {
    QVariant key;
    QString keyText;  // the key as its field writes it, for comparing
    QString text;
};

// The list side of a look-up control: follows its data source and reads
// its rows without moving the list dataset's current row.
class TLookupList {
public:
    explicit TLookupList(QObject* control, std::function<void()> changed);
    db::DataSource* ListSource() const { return m_source; }
    void SetListSource(db::DataSource* source);
    QString ListField;
    QString KeyField;
    QList<TLookupRow> Rows() const;

private:
    QObject* m_control;
    QPointer<db::DataSource> m_source;
    std::function<void()> m_changed;
    QList<QMetaObject::Connection> m_connections;
    bool m_reading = false;
};

// The list properties of a look-up control, the filling from its list
// source and the choosing of a row, bound to a field. Control adds a row
// (AddLookupRow), shows the row of a key text (ShowLookupKey; empty: none)
// and answers the key of a row (LookupKeyAt).
template <class Control>
class TLookupControl : public TDataAware<Control> {
public:
    db::DataSource* ListSource() const { return m_list.ListSource(); }
    void setListSource(db::DataSource* source) { m_list.SetListSource(source); }
    QString ListField() const { return m_list.ListField; }
    void setListField(const QString& name);
    QString KeyField() const { return m_list.KeyField; }
    void setKeyField(const QString& name);

protected:
    explicit TLookupControl(Control* control);

    void Fill();
    void ShowKey();
    // True when the field refused the key of the row chosen. A row the
    // control moves to while it follows the list or the field is no choice.
    bool Refused(int row);

private:
    TLookupList m_list;
    bool m_syncing = false;
};

// A drop-down list of the list source's texts; choosing one writes its key
// into the bound field while a row is being added or edited.
class TQXDBLookupComboBox : public QComboBox, public TImeNameCarrier, public TFocusColoured<TQXDBLookupComboBox>,
                            public TLookupControl<TQXDBLookupComboBox> {
    Q_OBJECT
public:
    explicit TQXDBLookupComboBox(QWidget* parent = nullptr);

    // The key of the row shown (invalid when none).
    QVariant KeyValue() const { return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant(); }


    TQXControlKind ControlKind() const override { return TQXControlKind::DBLookupCombo; }
    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }

    void showPopup() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class TLookupControl<TQXDBLookupComboBox>;
    void AddLookupRow(const TLookupRow& row);
    void ShowLookupKey(const QString& keyText);
    QVariant LookupKeyAt(int index) const { return itemData(index); }
    void Choose(int index);

    TEntryState m_entry;
};

// A list of the list source's texts; choosing a row writes its key into the
// bound field while a row is being added or edited.
class TQXDBLookupListBox : public QListWidget, public TImeNameCarrier, public TFocusColoured<TQXDBLookupListBox>,
                           public TLookupControl<TQXDBLookupListBox> {
    Q_OBJECT
public:
    explicit TQXDBLookupListBox(QWidget* parent = nullptr);

    QVariant KeyValue() const;


    TQXControlKind ControlKind() const override { return TQXControlKind::DBLookupList; }
    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TLookupControl<TQXDBLookupListBox>;
    void AddLookupRow(const TLookupRow& row);
    void ShowLookupKey(const QString& keyText);
    QVariant LookupKeyAt(int row) const { return item(row)->data(Qt::UserRole); }
    void Choose(int row);

    TEntryState m_entry;
};

// Made once, with the controls, in QXEditUnit.cpp.
extern template class TLookupControl<TQXDBLookupComboBox>;
extern template class TLookupControl<TQXDBLookupListBox>;

// ---- TQXDBComboEdit ---------------------------------------------------------------

// A button edit or caption twin bound to a field: read-only while no row is
// being edited; the window's button handler usually writes the picked value
// into the field itself. A value the field refuses on leaving keeps the
// focus in the control with its text selected, without a message. Edit is
// the unbound class, Control the control's own class. No Q_OBJECT: the
// controls keep Edit as their meta-object's base.
template <class Edit, class Control>
class TDBButtonEdit : public Edit, public TDataAware<Control> {
public:
    // The link's read-only setting (the control's own flag follows editing).
    using TDataAware<Control>::ReadOnly;
    using TDataAware<Control>::setReadOnly;

    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }

protected:
    TDBButtonEdit(QWidget* parent, Control* control) : Edit(parent), TDataAware<Control>(control) {
        Edit::setReadOnly(true);
        this->BindLineEdit([this](bool on) { Edit::setReadOnly(on); });
    }

    bool GetReadOnly() const override { return this->m_data.ReadOnly(); }
    bool EditCanModify() override { return this->m_data.Edit(); }
    void Change() override { this->m_data.Modified(); }
    void DoEnter() override {
        this->EnterField();
        Edit::DoEnter();
    }
    void DoExit() override {
        if (!this->LeaveField()) this->RefocusSilently();
        Edit::DoExit();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (this->FieldKeyStep(event, FilteredChar(this->KeyFilter(), this->EditType(), event, this, this->MaxLength()),
                               this->DirectInput()))
            return;
        Edit::keyPressEvent(event);
    }
};

class TQXDBComboEdit : public TDBButtonEdit<TQXCustomComboEdit, TQXDBComboEdit> {
    Q_OBJECT
public:
    explicit TQXDBComboEdit(QWidget* parent = nullptr) : TDBButtonEdit(parent, this) {}

    TQXControlKind ControlKind() const override { return TQXControlKind::DBComboEdit; }
};
