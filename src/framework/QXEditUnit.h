#pragma once

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QString>
#include <QToolButton>

#include <functional>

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

// A colour held as 0x00BBGGRR (the run context's and the settings' form).
QColor ColorFromRef(unsigned colorRef);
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

// ---- TQXEdit ---------------------------------------------------------------

class TQXEdit : public QLineEdit, public TImeNameCarrier {
    Q_OBJECT
    Q_PROPERTY(QXEditUnit::TEditTypes EditType READ EditType WRITE setEditType)
public:
    explicit TQXEdit(QWidget* parent = nullptr);

    TEditTypes EditType() const { return m_editType; }
    void setEditType(TEditTypes type);
    QColor ColorOnFocus() const { return m_focus.ColorOnFocus; }
    void setColorOnFocus(const QColor& color) { m_focus.ColorOnFocus = color; }
    bool FocusColorChange() const { return m_focus.FocusColorChange; }
    void setFocusColorChange(bool on) { m_focus.FocusColorChange = on; }
    QColor Color() const { return ControlColor(this); }
    void setColor(const QColor& color) { SetControlColor(this, color); }
    // The bound in GBK bytes; 0 is none.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int bytes);
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

    TSelectEvent OnSelect;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TEditTypes m_editType = etString;
    TFocusColour m_focus;
    int m_maxLength = 0;
    bool m_autoSelect = true;
    bool m_entered = false;
    QValidator* m_bound;
};

// ---- TQXMEdit: a masked edit; no input kind, always a text field -----------

class TQXMEdit : public QLineEdit {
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

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TFocusColour m_focus;
    QString m_imeName;
    bool m_autoSelect = true;
    bool m_entered = false;
};

// ---- TQXComboBox: editable by default; the filter acts on its edit part ----

class TQXComboBox : public QComboBox, public TImeNameCarrier {
    Q_OBJECT
    Q_PROPERTY(QXEditUnit::TEditTypes EditType READ EditType WRITE setEditType)
public:
    explicit TQXComboBox(QWidget* parent = nullptr);

    TEditTypes EditType() const { return m_editType; }
    void setEditType(TEditTypes type);
    QColor ColorOnFocus() const { return m_focus.ColorOnFocus; }
    void setColorOnFocus(const QColor& color) { m_focus.ColorOnFocus = color; }
    bool FocusColorChange() const { return m_focus.FocusColorChange; }
    void setFocusColorChange(bool on) { m_focus.FocusColorChange = on; }
    QColor Color() const { return ControlColor(this); }
    void setColor(const QColor& color) { SetControlColor(this, color); }
    // The bound of the edit part in GBK bytes; 0 is none.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int bytes);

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
    TFocusColour m_focus;
    int m_maxLength = 0;
    bool m_entered = false;
    QValidator* m_bound;
};

// ---- TQXListBox ------------------------------------------------------------

class TQXListBox : public QListWidget, public TImeNameCarrier {
    Q_OBJECT
public:
    explicit TQXListBox(QWidget* parent = nullptr);

    QColor ColorOnFocus() const { return m_focus.ColorOnFocus; }
    void setColorOnFocus(const QColor& color) { m_focus.ColorOnFocus = color; }
    bool FocusColorChange() const { return m_focus.FocusColorChange; }
    void setFocusColorChange(bool on) { m_focus.FocusColorChange = on; }
    QColor Color() const { return ControlColor(this); }
    void setColor(const QColor& color) { SetControlColor(this, color); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TFocusColour m_focus;
    bool m_entered = false;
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

// A single-line edit with a button at its right edge, for fields whose value
// is usually picked: the window handles OnButtonClick and writes the result.
// The data-aware form derives from this class and overrides the virtual
// operations below (read-only state, modify permission, change, focus steps).
class TQXCustomComboEdit : public QLineEdit, public TImeNameCarrier {
    Q_OBJECT
    Q_PROPERTY(QXEditUnit::TEditTypes EditType READ EditType WRITE setEditType)
public:
    explicit TQXCustomComboEdit(QWidget* parent = nullptr);
    ~TQXCustomComboEdit() override;

    int ButtonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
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
    QColor ColorOnFocus() const { return m_focus.ColorOnFocus; }
    void setColorOnFocus(const QColor& color) { m_focus.ColorOnFocus = color; }
    bool FocusColorChange() const { return m_focus.FocusColorChange; }
    void setFocusColorChange(bool on) { m_focus.FocusColorChange = on; }
    QColor Color() const { return ControlColor(this); }
    void setColor(const QColor& color) { SetControlColor(this, color); }

    // The text height plus four border heights plus 1.
    int MinimumEditHeight() const;

    TSelectEvent OnSelect;
    TNotifyEvent OnButtonClick;

    TEditButton* Button() const { return m_button; }

protected:
    // The picture for gkDefault; the base class has none.
    virtual QPixmap GetDefaultGlyph() const { return {}; }
    // Hooks of a drop-down list attached to the edit; no window attaches one.
    virtual bool CanAcceptValue(const QVariant& value) const;
    virtual void ApplyValue(const QVariant& value);
    virtual void PopupTextChanged() {}
    virtual bool GetReadOnly() const { return m_readOnly; }
    virtual bool EditCanModify() { return !GetReadOnly(); }
    // Runs on every change of the text.
    virtual void Change() {}
    // Raises OnButtonClick; the button and ClickKey come here.
    virtual void ButtonClick();
    // The typed-edit entry and exit steps (length bound, colour, input method).
    virtual void DoEnter();
    virtual void DoExit();

    // Places the button at the right edge and keeps the text clear of it.
    void UpdateButtonBounds();
    // Applies the read-only flag and DirectInput to the edit.
    void UpdateReadOnly();

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildGlyph();
    void ApplyInputMethodRule();

    QWidget* m_container;
    TEditButton* m_button;
    int m_buttonWidth = 21;
    int m_savedButtonWidth = 21;
    QPixmap m_glyph;
    int m_numGlyphs = 1;
    int m_defaultNumGlyphs = 1;
    TGlyphKind m_glyphKind = gkCustom;
    bool m_buttonVisible = true;
    QKeySequence m_clickKey;
    bool m_directInput = true;
    bool m_readOnly = false;
    bool m_autoSelect = true;
    int m_maxLength = 0;
    TEditTypes m_editType = etString;
    TFocusColour m_focus;
    bool m_entered = false;
    QValidator* m_bound;
};

class TQXComboEdit : public TQXCustomComboEdit {
    Q_OBJECT
public:
    explicit TQXComboEdit(QWidget* parent = nullptr) : TQXCustomComboEdit(parent) {}
};
