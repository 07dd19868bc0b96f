/*
 * Ties a line edit and a combo box to one field of a data source. The link's callbacks show the
 * field's value and switch the control's read-only state. A key that would change the text first
 * asks the link to start editing and only then goes to the base control, whose textChanged or
 * currentTextChanged signal marks the record as modified. When leaving the field fails, the error
 * is reported from the event loop and the focus is brought back to the edit.
 */
#include "QXEditDataAware.h"

#include "core/AppExceptionUnit.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>

using namespace QXEditUnit;

// ---- data-aware controls -------------------------------------------------------

TDBFieldLink::TDBFieldLink(QObject* control) : m_link(new db::FieldDataLink(control)) {
    m_link->OnDataChange = [this] {
        if (!OnDataChange) return;
        // Showing a value raises the control's change signals, which end in Modified; the flag
        // makes it ignore them. The rollback restores the flag even when the handler throws.
        const QScopedValueRollback<bool> showing(m_showing, true);
        OnDataChange();
    };
    m_link->OnEditingChange = [this] {
        if (OnEditingChange) OnEditingChange();
    };
    m_link->OnActiveChange = [this] {
        if (OnEditingChange) OnEditingChange();
    };
    m_link->OnUpdateData = [this] {
        if (OnUpdateData) OnUpdateData();
    };
}

// The link is a child of the control; it must not call back into a control
// whose members are already gone.
TDBFieldLink::~TDBFieldLink() { delete m_link; }

void TDBFieldLink::SetDataSource(db::DataSource* source) {
    m_link->SetDataSource(source);
    // Source, field name and read-only flag all feed CanModify, so each setter lets the control
    // refresh its state.
    if (OnEditingChange) OnEditingChange();
}

void TDBFieldLink::SetDataField(const QString& name) {
    m_link->SetFieldName(name);
    if (OnEditingChange) OnEditingChange();
}

void TDBFieldLink::SetReadOnly(bool on) {
    m_readOnly = on;
    if (OnEditingChange) OnEditingChange();
}

bool TDBFieldLink::CanModify() const {
    const db::Field* f = Field();
    return !m_readOnly && f && !f->ReadOnly();
}

// A record already being edited does not make a read-only field editable.
bool TDBFieldLink::Editing() const { return m_link->Editing() && CanModify(); }

bool TDBFieldLink::Edit() {
    if (!CanModify()) return false;
    try {
        const bool was = m_link->Editing();
        const bool editing = m_link->Edit();
        // The link keeps quiet about an edit its own control started.
        if (editing && !was && OnEditingChange) OnEditingChange();
        return editing;
    } catch (...) {
        // Key and mouse handlers end here; the refusal is shown, not thrown
        // through the event loop.
        AppException::HandleCurrentException(m_link->parent());
        return false;
    }
}

void TDBFieldLink::Modified() {
    // Two changes do not count: text put in by OnDataChange, and text changed while this field is
    // not being edited.
    if (m_showing || !Editing()) return;
    m_link->Modified();
}

bool TDBFieldLink::UpdateRecord(std::exception_ptr* error) {
    try {
        m_link->UpdateRecord();
        return true;
    } catch (...) {
        // The exception is kept, not reported, so that the caller can show it later; with a null
        // error it is dropped.
        if (error) *error = std::current_exception();
        return false;
    }
}

namespace QXEditUnit {

QChar TypedChar(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return QChar(27);
    return TypesCharacters(event) ? event->text().at(0) : QChar();
}

bool FieldAcceptsChar(const db::Field* field, QChar c) {
    if (!field) return true;
    const bool digitOrSign = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
                             c == QLatin1Char('-');
    // Each character is judged alone, without its place in the text: "e" is refused for an integer
    // field and taken for a float.
    switch (field->DataType()) {
    case db::FieldType::Integer: return digitOrSign;
    case db::FieldType::Float:
        return digitOrSign || c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E');
    default: return true;
    }
}

bool IsListStepKey(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_F4: return true;
    default: return false;
    }
}

}  // namespace QXEditUnit

// Answers true only for a character the field's type refuses, and the caller then drops the key.
// With false the key goes on to the base control, so Edit has to run before that.
bool QXEditUnit::DBEditKeyStep(TDBFieldLink& data, QLineEdit* edit, const QKeyEvent* event, QChar filtered, bool directInput) {
    const int key = event->key();
    if (key == Qt::Key_Delete || (key == Qt::Key_Insert && (event->modifiers() & Qt::ShiftModifier)) ||
        key == Qt::Key_Backspace || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        data.Edit();
        return false;
    }
    // A key that types nothing or is refused by the filter must not put the record into editing.
    if (filtered.isNull() || filtered == kRejectedKey) return false;
    if (filtered == QChar(27)) {
        // Esc still reaches the form afterwards (its cancel button).
        data.Reset();
        if (directInput) edit->selectAll();
        return false;
    }
    if (filtered.unicode() >= 0x20) {
        if (!FieldAcceptsChar(data.Field(), filtered)) {
            QApplication::beep();
            return true;
        }
        data.Edit();
    }
    return false;
}

void QXEditUnit::ShowFieldInEdit(TDBFieldLink& data, QLineEdit* edit, const std::function<int()>& maxLength,
                     const std::function<void(int)>& setMaxLength) {
    const db::Field* f = data.Field();
    if (!f) {
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        edit->setInputMask(QString());
        edit->clear();
        return;
    }
    const Qt::Alignment a = (f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    if (edit->alignment() != a) {
        edit->clear();
        edit->setAlignment(a);
    }
    if (edit->inputMask() != f->EditMask()) edit->setInputMask(f->EditMask());
    // The field's size serves as the bound only where none is set: size 20 with MaxLength 0 gives
    // 20, with MaxLength 8 it stays 8.
    if (f->DataType() == db::FieldType::String && f->Size() > 0 && maxLength() == 0) setMaxLength(f->Size());
    // Only a focused field that may be changed shows the plain value; otherwise the display text
    // appears.
    const QString t = data.Focused() && data.CanModify() ? f->AsString() : f->DisplayText();
    if (edit->text() != t) edit->setText(t);
}

QString QXEditUnit::BoundEditText(const QLineEdit* edit) {
    if (edit->inputMask().isEmpty()) return edit->text();
    // An empty mask such as 0000-00-00 still reads as "--". It is tested before
    // hasAcceptableInput, which would fail it, so that a field can be left blank.
    if (ShowsBlankMask(edit)) return QString();
    if (!edit->hasAcceptableInput()) throw EDatabaseError(QStringLiteral("输入的值与格式不符,按Esc键放弃修改"));
    return edit->text();
}

QChar QXEditUnit::FilteredChar(TEditKeyFilter filter, TEditTypes type, const QKeyEvent* event, const QLineEdit* edit,
                   int maxLength) {
    const QChar c = TypedChar(event);
    if (c.isNull()) return c;
    const bool fromStart = edit->hasSelectedText() && edit->selectionStart() == 0;
    // maxLength is a copy, so a bound the filter changes is not kept; this run only learns the
    // character. A comma in an amount comes out as the decimal point, which FieldAcceptsChar takes
    // for a float.
    return filter(type, c, edit->text(), fromStart, maxLength);
}

void QXEditUnit::RefocusAfterRefusal(QLineEdit* edit, std::function<void()> report) {
    // Queued because the focus is still moving while focusOutEvent runs. With the edit as context
    // the call is dropped if the edit dies first; the pointer covers an edit destroyed during the
    // report.
    QPointer<QLineEdit> p(edit);
    QMetaObject::invokeMethod(
        edit,
        [p, report] {
            if (report) report();
            if (!p) return;
            if (p->isVisible() && p->isEnabled() && p->window()->isActiveWindow()) p->setFocus(Qt::OtherFocusReason);
            p->selectAll();
        },
        Qt::QueuedConnection);
}

namespace {

void ReportLater(QLineEdit* edit, std::exception_ptr error) {
    QPointer<QLineEdit> p(edit);
    RefocusAfterRefusal(edit, [p, error] {
        try {
            // Rethrowing makes the stored exception current again for HandleCurrentException;
            // error must not be null.
            std::rethrow_exception(error);
        } catch (...) {
            AppException::HandleCurrentException(p);
        }
    });
}

}  // namespace

// ---- TQXDBEdit ------------------------------------------------------------------

TQXDBEdit::TQXDBEdit(QWidget* parent) : TQXEdit(parent), TDataAware(this) {
    QLineEdit::setReadOnly(true);
    BindLineEdit([this](bool on) { QLineEdit::setReadOnly(on); });
    connect(this, &QLineEdit::textChanged, this, [this] { m_data.Modified(); });
}

void TQXDBEdit::focusInEvent(QFocusEvent* event) {
    if (m_dbEntry.Enters(event)) EnterField();
    TQXEdit::focusInEvent(event);
}

void TQXDBEdit::focusOutEvent(QFocusEvent* event) {
    if (m_dbEntry.Leaves(event)) {
        std::exception_ptr error;
        if (!LeaveField(&error)) {
            m_refocus = true;
            selectAll();
            // The focus moves on for now and the base handler still runs; the queued report brings
            // the focus back.
            ReportLater(this, error);
        }
    }
    TQXEdit::focusOutEvent(event);
}

void TQXDBEdit::keyPressEvent(QKeyEvent* event) {
    if (FieldKeyStep(event, FilteredChar(FilterEditKey, EditType(), event, this, MaxLength()), true)) return;
    TQXEdit::keyPressEvent(event);
}

// ---- TQXDBComboBox ------------------------------------------------------------------

TQXDBComboBox::TQXDBComboBox(QWidget* parent) : TQXComboBox(parent), TDataAware(this) {
    m_data.OnDataChange = [this] { Show(); };
    m_data.OnEditingChange = [this] { UpdateEditReadOnly(); };
    m_data.OnUpdateData = [this] {
        if (db::Field* f = m_data.Field()) f->SetAsString(currentText());
    };
    connect(this, &QComboBox::currentTextChanged, this, [this] { m_data.Modified(); });
    UpdateEditReadOnly();
}

void TQXDBComboBox::Show() {
    const db::Field* f = m_data.Field();
    QString t;
    if (f) {
        if (f->DataType() == db::FieldType::String && f->Size() > 0 && MaxLength() == 0) setMaxLength(f->Size());
        t = m_data.Focused() && m_data.CanModify() ? f->AsString() : f->DisplayText();
    }
    const int i = findText(t);
    // An unlisted value gives index -1, which empties the edit part, so the text is set
    // afterwards. With items A and B and the value C, the index becomes -1 and then the edit shows
    // C.
    if (i != currentIndex()) setCurrentIndex(i);
    if (isEditable() && currentText() != t) setEditText(t);
}

void TQXDBComboBox::UpdateEditReadOnly() {
    if (lineEdit()) lineEdit()->setReadOnly(!m_data.Editing());
}

void TQXDBComboBox::showPopup() {
    if (!m_data.Edit()) return;
    TQXComboBox::showPopup();
}

void TQXDBComboBox::focusInEvent(QFocusEvent* event) {
    if (m_dbEntry.Enters(event)) EnterField();
    TQXComboBox::focusInEvent(event);
}

void TQXDBComboBox::focusOutEvent(QFocusEvent* event) {
    if (m_dbEntry.Leaves(event)) {
        std::exception_ptr error;
        if (!LeaveField(&error) && lineEdit()) {
            m_refocus = true;
            // The line edit has the box as its focus proxy, so the focus comes back to the box.
            ReportLater(lineEdit(), error);
        }
    }
    TQXComboBox::focusOutEvent(event);
}

void TQXDBComboBox::keyPressEvent(QKeyEvent* event) {
    // Editing has to start before the step changes the value; a refusal swallows the key.
    if (IsListStepKey(event) && !m_data.Edit()) {
        event->accept();
        return;
    }
    if (lineEdit() &&
        DBEditKeyStep(m_data, lineEdit(), event,
                      FilteredChar(FilterEditKey, EditType(), event, lineEdit(), MaxLength()), true)) {
        event->accept();
        return;
    }
    TQXComboBox::keyPressEvent(event);
}

void TQXDBComboBox::wheelEvent(QWheelEvent* event) {
    if (!m_data.Editing()) {
        // The wheel does not start an edit. Ignoring the event offers it to the parent, so a
        // scrolling form can still move.
        event->ignore();
        return;
    }
    TQXComboBox::wheelEvent(event);
}
