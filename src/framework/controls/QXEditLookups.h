#pragma once

#include "QXEditDataAware.h"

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

// Made once, with the controls, in QXEditLookups.cpp.
extern template class TLookupControl<TQXDBLookupComboBox>;
extern template class TLookupControl<TQXDBLookupListBox>;
