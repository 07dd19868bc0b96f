/*
 * Fills a drop-down list and a list box from a list data source and writes the key of the row the
 * user picks into the bound field. Rows travel from the list dataset through Fill() into the
 * control, and ShowKey() then selects the row whose key text matches the field. A pick runs the
 * other way, through Choose() and Refused(), and a refused key puts the old row back. The shared
 * m_syncing flag keeps the control's own row changes from being taken for picks.
 */
#include "QXEditLookups.h"

#include "InputMethodsUnit.h"

#include "core/AppExceptionUnit.h"
#include "core/RunContext.h"
#include "platform/Exceptions.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>

using namespace QXEditUnit;

// ---- look-up controls ------------------------------------------------------------------

TLookupList::TLookupList(QObject* control, std::function<void()> changed)
    : m_control(control), m_changed(std::move(changed)) {}

void TLookupList::SetListSource(db::DataSource* source) {
    for (const auto& c : m_connections) QObject::disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        auto changed = [this] {
            // Rows() sets m_reading while it asks for the record count, so a signal raised by that
            // call cannot start a second fill inside the first.
            if (!m_reading && m_changed) m_changed();
        };
        m_connections << QObject::connect(source, &db::DataSource::DataChanged, m_control, [changed](db::Field* f) {
            // A value of the list's current row changes no key or text of
            // the list but through a post, which repaints the whole row.
            if (!f) changed();
        });
        m_connections << QObject::connect(source, &db::DataSource::ActiveChanged, m_control, changed);
    }
    // Runs for a null source too, which empties the list.
    if (m_changed) m_changed();
}

// Gives no rows when the source is missing, the dataset is closed or a field is not found. An
// empty ListField shows the key itself.
QList<TLookupRow> TLookupList::Rows() const {
    QList<TLookupRow> rows;
    db::DataSet* ds = m_source ? m_source->GetDataSet() : nullptr;
    if (!ds || !ds->Active()) return rows;
    const db::Field* key = ds->FindField(KeyField);
    const db::Field* list = ListField.isEmpty() ? key : ds->FindField(ListField);
    if (!key || !list) return rows;
    auto* self = const_cast<TLookupList*>(this);
    {
        const QScopedValueRollback<bool> reading(self->m_reading, true);
        ds->RecordCount();
    }
    for (int r = 0; r < ds->FetchedCount(); ++r) {
        const QVariant k = ds->ValueAt(r, key->Index());
        rows.append({k, key->TextOf(k, false), list->TextOf(ds->ValueAt(r, list->Index()), true)});
    }
    return rows;
}

namespace {
constexpr int kKeyTextRole = Qt::UserRole + 1;

// Must format as Rows() does for keyText, with false, or ShowLookupKey() would find no match.
QString BoundKeyText(const TDBFieldLink& data) {
    const db::Field* f = data.Field();
    return f ? f->TextOf(f->Value(), false) : QString();
}

// Writes a chosen key; answers false when the field cannot take it now.
bool WriteKey(TDBFieldLink& data, QObject* control, const QVariant& key) {
    if (!data.Edit()) return false;
    try {
        data.Field()->SetValue(key);
    } catch (...) {
        // Reported here because the call comes from a Qt signal, and an exception must not pass
        // through Qt's event handling.
        AppException::HandleCurrentException(control);
        return false;
    }
    return true;
}
}  // namespace

template <class Control>
TLookupControl<Control>::TLookupControl(Control* control)
    : TDataAware<Control>(control), m_list(control, [this] { Fill(); }) {
    this->m_data.OnDataChange = [this] { ShowKey(); };
}

template <class Control>
void TLookupControl<Control>::setListField(const QString& name) {
    m_list.ListField = name;
    Fill();
}

template <class Control>
void TLookupControl<Control>::setKeyField(const QString& name) {
    m_list.KeyField = name;
    Fill();
}

// Clearing and adding can move the list box's current row, which would write a key into the field
// without the flag. ShowKey() comes last because it clears the flag itself.
template <class Control>
void TLookupControl<Control>::Fill() {
    Control* c = static_cast<Control*>(this);
    m_syncing = true;
    c->clear();
    for (const TLookupRow& r : m_list.Rows()) c->AddLookupRow(r);
    m_syncing = false;
    ShowKey();
}

template <class Control>
void TLookupControl<Control>::ShowKey() {
    m_syncing = true;
    static_cast<Control*>(this)->ShowLookupKey(BoundKeyText(this->m_data));
    m_syncing = false;
}

// Also does the write: false means the key was stored or the row was no choice, such as -1.
template <class Control>
bool TLookupControl<Control>::Refused(int row) {
    if (m_syncing || row < 0) return false;
    Control* c = static_cast<Control*>(this);
    return !WriteKey(this->m_data, c, c->LookupKeyAt(row));
}

TQXDBLookupComboBox::TQXDBLookupComboBox(QWidget* parent) : QComboBox(parent), TLookupControl(this) {
    setEditable(false);
    // activated fires only for user action, so setCurrentIndex() in ShowLookupKey() writes
    // nothing.
    connect(this, &QComboBox::activated, this, [this](int i) { Choose(i); });
}

void TQXDBLookupComboBox::AddLookupRow(const TLookupRow& row) {
    addItem(row.text, row.key);
    setItemData(count() - 1, row.keyText, kKeyTextRole);
}

void TQXDBLookupComboBox::ShowLookupKey(const QString& keyText) {
    // An unknown key gives -1 as well, so no row is shown.
    setCurrentIndex(keyText.isEmpty() ? -1 : findData(keyText, kKeyTextRole));
}

void TQXDBLookupComboBox::Choose(int index) {
    if (Refused(index)) ShowKey();
}

void TQXDBLookupComboBox::showPopup() {
    if (!m_data.Edit()) return;
    QComboBox::showPopup();
}

// Edit() is tested last, so other keys and Esc (27) never start an edit.
void TQXDBLookupComboBox::keyPressEvent(QKeyEvent* event) {
    // Stepping and typing choose a row: only while the field can change.
    if ((IsListStepKey(event) || !TypedChar(event).isNull()) && TypedChar(event) != QChar(27) && !m_data.Edit()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TQXDBLookupComboBox::wheelEvent(QWheelEvent* event) {
    // Asks Editing(), not Edit(), so turning the wheel never starts an edit. The ignored event
    // goes on to the parent.
    if (!m_data.Editing()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TQXDBLookupComboBox::focusInEvent(QFocusEvent* event) {
    if (m_entry.Enters(event)) {
        m_focus.Enter(this);
        setImeName(RunContext.ImeName);
    }
    QComboBox::focusInEvent(event);
}

void TQXDBLookupComboBox::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        m_focus.Exit(this);
        RecordActiveImeName();
    }
    QComboBox::focusOutEvent(event);
}

TQXDBLookupListBox::TQXDBLookupListBox(QWidget* parent) : QListWidget(parent), TLookupControl(this) {
    // Unlike activated, this signal also fires when code moves the row, so Refused() has to check
    // m_syncing.
    connect(this, &QListWidget::currentRowChanged, this, [this](int r) { Choose(r); });
}

QVariant TQXDBLookupListBox::KeyValue() const {
    const QListWidgetItem* i = currentItem();
    return i ? i->data(Qt::UserRole) : QVariant();
}

void TQXDBLookupListBox::AddLookupRow(const TLookupRow& row) {
    // Passing the list as parent appends the item and gives the list ownership.
    auto* item = new QListWidgetItem(row.text, this);
    item->setData(Qt::UserRole, row.key);
    item->setData(kKeyTextRole, row.keyText);
}

void TQXDBLookupListBox::ShowLookupKey(const QString& keyText) {
    int row = -1;
    // The loop does not stop at a match: if rows 1 and 3 both have key text "7", row 3 is
    // selected.
    for (int i = 0; !keyText.isEmpty() && i < count(); ++i)
        if (item(i)->data(kKeyTextRole).toString() == keyText) row = i;
    setCurrentRow(row);
    if (row < 0) clearSelection();
}

void TQXDBLookupListBox::Choose(int row) {
    if (!Refused(row)) return;
    // The view is still handling the click or key that moved the row.
    QPointer<TQXDBLookupListBox> self(this);
    // Until the queued call runs, KeyValue() still answers the refused row's key.
    QMetaObject::invokeMethod(this, [self] { if (self) self->ShowKey(); }, Qt::QueuedConnection);
}

void TQXDBLookupListBox::focusInEvent(QFocusEvent* event) {
    if (m_entry.Enters(event)) {
        m_focus.Enter(this);
    }
    QListWidget::focusInEvent(event);
}

void TQXDBLookupListBox::focusOutEvent(QFocusEvent* event) {
    if (m_entry.Leaves(event)) {
        m_focus.Exit(this);
        RecordActiveImeName();
    }
    QListWidget::focusOutEvent(event);
}

// The template bodies live here and the header declares these extern, so another control type
// needs its own line to link.
template class TLookupControl<TQXDBLookupComboBox>;
template class TLookupControl<TQXDBLookupListBox>;
