#pragma once

#include "QXEditBase.h"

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
