#pragma once

#include "QXEditUnit.h"

#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

// The caption-button twins of the button edits: the "button" is a fixed
// caption at the right edge of the field (the "%" of a percentage), for
// display only. They share the key filter and focus colour of the typed
// edits (with a time filter besides), but leave the input method alone.
class TQXLCustomComboEdit : public QLineEdit, public TFocusColoured<TQXLCustomComboEdit> {
    Q_OBJECT
    Q_PROPERTY(QXEditUnit::TEditTypes EditType READ EditType WRITE setEditType)
public:
    explicit TQXLCustomComboEdit(QWidget* parent = nullptr);

    int ButtonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    QString ButtonCaption() const { return m_label->text(); }
    void setButtonCaption(const QString& caption);
    QString ButtonHint() const { return m_label->toolTip(); }
    void setButtonHint(const QString& hint) { m_label->setToolTip(hint); }
    QFont ButtonFont() const { return m_label->font(); }
    void setButtonFont(const QFont& font) { m_label->setFont(font); }
    QColor ButtonColor() const;
    void setButtonColor(const QColor& color);
    // Kept for the form descriptions; no key handling reads it.
    QKeySequence ClickKey() const { return m_clickKey; }
    void setClickKey(const QKeySequence& key) { m_clickKey = key; }
    bool DirectInput() const { return m_directInput; }
    void setDirectInput(bool on);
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
    void setEditType(TEditTypes type) { m_editType = type; }

    QLabel* Caption() const { return m_label; }

    TSelectEvent OnSelect;

    TQXControlKind ControlKind() const override { return TQXControlKind::CaptionComboEdit; }
    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }

protected:
    // Hooks of a drop-down list attached to the edit; no window attaches one.
    virtual bool CanAcceptValue(const QVariant& value) const;
    virtual void ApplyValue(const QVariant& value);
    virtual void PopupTextChanged() {}
    virtual bool GetReadOnly() const { return m_readOnly; }
    virtual bool EditCanModify() { return !GetReadOnly(); }
    virtual void Change() {}
    // Length bounds and focus colour.
    virtual void DoEnter();
    virtual void DoExit();

    void UpdateButtonBounds();
    void UpdateReadOnly();

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_container;
    QLabel* m_label;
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

// The key filter of the caption twins: that of the typed edits, and for
// etTime only backspace, Enter, the digits and ":".
QChar FilterCaptionEditKey(TEditTypes type, QChar key, const QString& text, bool selectedFromStart, int& maxLength);

class TQXLComboEdit : public TQXLCustomComboEdit {
    Q_OBJECT
public:
    explicit TQXLComboEdit(QWidget* parent = nullptr) : TQXLCustomComboEdit(parent) {}
};

// The caption twin bound to a field; the windows place it as a percentage
// field (etFloat, caption "%", caption width 6, window-coloured caption).
class TQXLDBComboEdit : public TQXLCustomComboEdit, public TDataAware<TQXLDBComboEdit> {
    Q_OBJECT
public:
    explicit TQXLDBComboEdit(QWidget* parent = nullptr);

    // The link's read-only setting (the control's own flag follows editing).
    using TDataAware::ReadOnly;
    using TDataAware::setReadOnly;

    void SetSwitchReadOnly(bool readOnly) override { setReadOnly(readOnly); }

protected:
    bool GetReadOnly() const override { return m_data.ReadOnly(); }
    bool EditCanModify() override { return m_data.Edit(); }
    void Change() override { m_data.Modified(); }
    void DoEnter() override;
    void DoExit() override;
    void keyPressEvent(QKeyEvent* event) override;
};
