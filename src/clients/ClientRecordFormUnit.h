#pragma once

#include "ClientFieldsUnit.h"

#include "framework/slots/FieldPlacersUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/slots/SlotLayoutUnit.h"

#include <QHash>
#include <QString>

#include <memory>

class QLabel;
class TCustomExtLabel;
class TQXDBEdit;
class TQXPanel;
class TSlotPanel;

namespace db {
class DataSet;
}

// What the client edit and view windows share: the region band, the field
// panel with the configured client columns laid out by one pass over the
// field table (number, name, address and note by name, every row through
// the four placers, the minimal layout for an empty table) and its tidy
// pass. The two differ in the panel's profile and in their controls'
// kinds, which the derived window names.
class TClientRecordForm : public TQXBasePopEditShowForm, public TFieldPlacers {
    Q_OBJECT
public:
    ~TClientRecordForm() override;

    TQXPanel* Panel_Top;
    TCustomExtLabel* Label_Region;
    TQXDBEdit* QXDBEdit_CLIENT_ID;
    TQXDBEdit* QXDBEdit_CLIENT_NAME;
    TQXDBEdit* QXDBEdit_CLIENT_ADD;
    TQXDBEdit* QXDBEdit_TEXT_NOTE;

    // The window's top edge goes to 160 when it is restored from the
    // minimised state.
    void FormCreate() override;

    // Places every row of the field dataset, then runs TidyLayout. The
    // dataset's current row is kept.
    void LayoutFields(db::DataSet* fields);
    void TidyLayout();

    // The text control that slot k (3 to 20) widens, or none.
    QWidget* SlotControl(int slot) const;
    // The control and caption label by name ("QXDBEdit_TEXT_FIELD1", "Label5").
    QWidget* FieldControl(const QString& name) const;
    QLabel* SlotLabel(int slot) const;  // 1 .. 20, 21 the address, 22 the note
    // What the last layout pass computed.
    const SlotLayout::TLayoutResult& Layout() const;
    // The caption a column was laid out under; the minimal layout's for the
    // number and name when the table named none.
    QString ColumnCaption(const QString& column) const;

protected:
    // `plain`: every control a plain edit (the view window).
    TClientRecordForm(QWidget* owner, const SlotLayout::TSlotProfile& profile, int fieldPanelHeight, bool plain);

    QWidget* PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType, double slot,
                       const QString& caption) override;
    TSlotPanel& Panel() const { return *m_panel; }
    // The last control of the field panel's focus chain, after the layout.
    QWidget* LastField() const { return m_lastField; }

private:
    std::unique_ptr<TSlotPanel> m_panel;
    QHash<QString, QString> m_captions;
    QWidget* m_lastField = nullptr;
};
