#pragma once

#include "QXEditButtons.h"
#include "QXEditTexts.h"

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

namespace QXEditUnit {

// The character a key event types (its first), or Esc; QChar() for keys
// that type nothing.
QChar TypedChar(const QKeyEvent* event);

// True when a field of this type takes the character (numbers take digits,
// signs and, for amounts, the decimal point and an exponent).
bool FieldAcceptsChar(const db::Field* field, QChar c);

// The keys that move through a list rather than type: the arrows up and
// down, the page keys, Home, End and F4.
bool IsListStepKey(const QKeyEvent* event);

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

}  // namespace QXEditUnit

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
        QXEditUnit::RefocusAfterRefusal(static_cast<Control*>(this), {});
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
        QXEditUnit::ShowFieldInEdit(m_data, c, [c] { return c->MaxLength(); }, [c](int b) { c->setMaxLength(b); });
    };
    m_data.OnEditingChange = [this, setEditReadOnly] { setEditReadOnly(!m_data.Editing()); };
    m_data.OnUpdateData = [this] {
        if (db::Field* f = m_data.Field()) f->SetAsString(QXEditUnit::BoundEditText(static_cast<Control*>(this)));
    };
}

template <class Control>
bool TDataAware<Control>::FieldKeyStep(QKeyEvent* event, QChar filtered, bool directInput) {
    if (!QXEditUnit::DBEditKeyStep(m_data, static_cast<Control*>(this), event, filtered, directInput)) return false;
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
        if (this->FieldKeyStep(event, QXEditUnit::FilteredChar(this->KeyFilter(), this->EditType(), event, this, this->MaxLength()),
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
