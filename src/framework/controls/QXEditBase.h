#pragma once

#include "InputMethodsUnit.h"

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
#include <QValidator>

#include <exception>
#include <functional>

class QFocusEvent;
class QInputMethodEvent;

// What the edits of QXEditUnit.h share: the input kinds and their key
// filter, the entry bounds and states, the focus colour.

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
namespace QXEditUnit {
QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, bool selectedFromStart, int& maxLength);
}  // namespace QXEditUnit

// A key filter of the family: FilterEditKey, or FilterCaptionEditKey of the
// caption twins. Both pass the keys of the kinds they do not filter as they are.
using TEditKeyFilter = QChar (*)(TEditTypes type, QChar key, const QString& text, bool selectedFromStart,
                                 int& maxLength);

namespace QXEditUnit {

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

// Integer, amount and date fields name no input method.
bool IsFigureKind(TEditTypes type);

}  // namespace QXEditUnit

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

// The picture of gkEllipsis for a button of the given width: a monochrome
// image one state wide and 4 high with three 2-by-2 dots.
QImage EllipsisGlyph(int buttonWidth);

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

namespace QXEditUnit {

// The background colour of one of these controls (the palette's base role).
QColor ControlColor(const QWidget* control);
void SetControlColor(QWidget* control, const QColor& color);
// The data source's colours: the colour and the focus colour. A control
// that holds the focus returns on exit to the colour saved on its entry.
void SwitchControlColors(QWidget* control, TFocusColour& focus, const QColor& color, const QColor& focusColor);

// A masked edit with nothing typed into it shows only the mask's separators
// and blanks.
bool ShowsBlankMask(const QLineEdit* edit);
// A click into an empty masked box puts the cursor at its first position:
// where the click would put it, past the blanks, typing finds no room.
void StartBlankMaskAtFirst(QLineEdit* edit);

}  // namespace QXEditUnit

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
    QColor Color() const { return QXEditUnit::ControlColor(static_cast<const Control*>(this)); }
    void setColor(const QColor& color) { QXEditUnit::SetControlColor(static_cast<Control*>(this), color); }

    void SetSwitchColors(const QColor& color, const QColor& focusColor) override {
        QXEditUnit::SwitchControlColors(static_cast<Control*>(this), m_focus, color, focusColor);
    }

protected:
    TFocusColour m_focus;
};

// ---- shared by the families ------------------------------------------------

namespace QXEditUnit {

// The bound of an edit in GBK bytes; a change that would pass it is undone
// by the line edit, typed or pasted alike.
class TGbkBound : public QValidator {
public:
    explicit TGbkBound(QObject* parent) : QValidator(parent) {}
    int MaxBytes = 0;
    State validate(QString& input, int&) const override;
};

// Characters typed without Ctrl or Meta: what the key filter looks at. Enter,
// backspace and Esc pass unfiltered, so the base control and the form see them.
bool TypesCharacters(const QKeyEvent* event);

// Text fields take the input method; figure fields name none.
void ApplyImeRule(QWidget* control, TEditTypes type, bool readOnly, QLineEdit::EchoMode echo);

}  // namespace QXEditUnit
