/*
 * Declares the plain text, masked, combo and list controls, each a Qt widget with the same
 * switching interface added. Outside code can ask for the kind and switch read-only state without
 * knowing the class. The focus overrides rely on an m_entry per control, which has to see both the
 * focus-in and the focus-out events. TQXEdit and TQXComboBox add an input kind and a byte bound;
 * the masked edit and the list have neither.
 */
#pragma once

#include "QXEditBase.h"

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
    // Hides the non-virtual QLineEdit::setMaxLength. A call through a QLineEdit pointer reaches
    // Qt's version, which limits characters and leaves this bound untouched.
    void setMaxLength(int bytes);
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

    TSelectEvent OnSelect;

    TQXControlKind ControlKind() const override { return TQXControlKind::Edit; }
    // The text can still be focused, selected and copied while the switch is on, unlike in the
    // combo and list boxes, which are disabled.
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
    // Never negative, and always the limit last given to m_bound; change it through setMaxLength
    // only.
    int m_maxLength = 0;
    bool m_autoSelect = true;
    TEntryState m_entry;
    // A child of the edit, deleted by Qt along with it; do not delete it by hand.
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
    QColor Color() const { return QXEditUnit::ControlColor(this); }
    void setColor(const QColor& color) { QXEditUnit::SetControlColor(this, color); }
    // There is no setter: the name changes only when focusInEvent copies it from RunContext.
    QString ImeName() const { return m_imeName; }
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

    TSelectEvent OnSelect;

    // The same kind as TQXEdit, so the kind alone does not prove that a control can be cast to
    // TQXEdit.
    TQXControlKind ControlKind() const override { return TQXControlKind::Edit; }
    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    // The focus colour lives in m_focus and not in the palette, so it is passed along with the
    // widget to have both colours switched together.
    void SetSwitchColors(const QColor& color, const QColor& focusColor) override {
        QXEditUnit::SwitchControlColors(this, m_focus, color, focusColor);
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
    // Also attaches the validator to the current edit part, in case that was replaced since the
    // last call.
    void setMaxLength(int bytes);

    TQXControlKind ControlKind() const override { return TQXControlKind::ComboBox; }
    // QComboBox has no read-only state, so the box is disabled instead. It then takes no focus and
    // its list cannot be opened.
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
    // The box is its parent, not the edit part, and QLineEdit does not own its validator, so it
    // outlives a replaced edit part.
    QValidator* m_bound;
};

// ---- TQXListBox ------------------------------------------------------------

class TQXListBox : public QListWidget, public TImeNameCarrier, public TFocusColoured<TQXListBox> {
    Q_OBJECT
public:
    explicit TQXListBox(QWidget* parent = nullptr);

    TQXControlKind ControlKind() const override { return TQXControlKind::ListBox; }
    // Disabling stands in for read-only here too, which also stops the user from scrolling or
    // selecting rows.
    void SetSwitchReadOnly(bool readOnly) override { setEnabled(!readOnly); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TEntryState m_entry;
};
