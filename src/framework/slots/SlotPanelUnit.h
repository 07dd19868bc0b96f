#pragma once

#include "SlotLayoutUnit.h"

#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TCustomExtLabel;
class TQXDataSource;
class TQXPanel;

// The light-blue band above a record window's field panel with its 3-D
// label (the record's region or department), inserted first into the
// window's layout.
TCustomExtLabel* AddRecordBand(QWidget* window, QVBoxLayout* layout, TQXPanel*& band);
// Sets the band's text: 777 wide, centred.
void SetBandText(TCustomExtLabel* label, const QString& text);

// Puts a record window's buttons at their drawn places in the button panel,
// which then flows nothing.
struct TButtonPlace {
    QPushButton* Button;
    int Left;
    int Top;
};
void PlaceButtons(QWidget* panel, std::initializer_list<TButtonPlace> places, int width);

// The widgets of a field panel laid out from configured rows: the caption
// labels ("Label1" .. one per slot, then the full rows', then the fixed
// row's), the data-aware controls by object name, and the placed rows of
// the window's profile. Placing binds a control and records it; Tidy runs
// the layout engine and moves, sizes, shows and chains the widgets as it
// answers. The record windows differ only in the profile, the catalogue and
// the controls they add.
class TSlotPanel {
public:
    // What kind of data-aware control a column gets.
    enum class TKind {
        Text,        // plain edit
        Number,      // decimal, at most 12 characters
        Integer,     // whole numbers, at most 8 characters
        Date,        // plain date edit, at most 10 characters
        DateButton,  // date button edit
        PickList,    // button edit with a narrow button
        Button,      // button edit
    };

    TSlotPanel(QWidget* panel, TQXDataSource* source, const SlotLayout::TSlotProfile& profile);
    ~TSlotPanel();

    // A control out of view and out of the focus chain until a row places it.
    QWidget* AddControl(const QString& name, const QString& field, TKind kind);
    // A control of the fixed row: bound at once, read-only in every state
    // and never a tab stop.
    QWidget* AddFixed(const QString& name, const QString& field, TKind kind);

    QWidget* Control(const QString& name) const { return m_controls.value(name); }
    QList<QWidget*> Controls() const { return m_controls.values(); }
    // 1-based: slots, then full rows, then the fixed row.
    QLabel* Label(int index) const { return m_labels.value(index - 1); }
    const SlotLayout::TSlotProfile& Profile() const { return *m_profile; }

    // A fresh pass: no row placed yet.
    void Start();
    SlotLayout::TPlacedRows& Rows() { return *m_rows; }
    const SlotLayout::TPlacedRows& Rows() const { return *m_rows; }
    // Binds the control to its column (nothing for an empty name).
    void Bind(const QString& control);
    // The placer's entry for the row, bound and placed; none when the placer
    // does not take the row.
    QWidget* Place(const SlotLayout::TFieldCatalogue& catalogue, SlotLayout::TPlacer placer, const QString& column,
                   const QString& findType, double slot, const QString& caption);
    // The widening text control of slot k, or none.
    QWidget* SlotControl(int slot) const;

    // Lays the placed rows out and applies the result to the widgets; the
    // last control of the focus chain (none when none is placed).
    QWidget* Tidy();
    const SlotLayout::TLayoutResult& Layout() const { return m_layout; }

private:
    void ApplyCaption(QLabel* label, const SlotLayout::TCaptionPlace& place);
    QWidget* Make(TKind kind);

    QWidget* m_panel;
    TQXDataSource* m_source;
    const SlotLayout::TSlotProfile* m_profile;
    QHash<QString, QWidget*> m_controls;
    QList<QString> m_order;  // names in the order they were added
    QHash<QString, QString> m_fieldOf;
    QList<QLabel*> m_labels;
    std::unique_ptr<SlotLayout::TPlacedRows> m_rows;
    SlotLayout::TLayoutResult m_layout;
};
