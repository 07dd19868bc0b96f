#pragma once

#include "GridPaintUnit.h"
#include "framework/controls/QXEditUnit.h"

#include "core/QXFunRecords.h"
#include "core/QXQueryUnit.h"

#include "platform/db/DataSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class TQXNDBGrid;

// Raised after the display text of a data cell is drawn, before its boxes.
using TDrawDataCellEvent =
    std::function<void(TQXNDBGrid* Sender, const QRect& Rect, db::Field* Field, TGridDrawState State)>;

// The rows the grid shows: the dataset's rows, and in fixed-row mode blank
// rows below them up to a minimum count. Blank rows carry no record and
// cannot be selected.
class TQXGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TQXGridModel(db::DataSetModel* source, QObject* parent = nullptr);
    void SetMinimumRows(int rows);
    int MinimumRows() const { return m_minRows; }
    // Rows that hold a record.
    int RecordRows() const { return m_source->rowCount(); }
    db::DataSetModel* Source() const { return m_source; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    int Shown(int records) const { return records < m_minRows ? m_minRows : records; }
    void SourceAboutToInsert(int first, int last);
    void SourceInserted();
    void SourceAboutToRemove(int first, int last);
    void SourceRemoved();
    void RowsFilledInPlace(int first, int last);

    db::DataSetModel* m_source;
    int m_minRows = 0;
    // Set while a change across the minimum is announced in two steps.
    bool m_suppressBlanks = false;
    // A source change in progress: the records before and after it, the
    // first source row it touches, and how it is announced.
    struct Change {
        int before = 0;
        int after = 0;
        int first = 0;
        bool structural = false;
        bool plain = false;
    } m_change;
};

// The configurable grid of the lists, pickers and statistics windows: the
// window's field descriptions applied to the columns (captions, hidden and
// dropped columns, footers), ledger-style money columns, a fixed-row mode,
// footer sums, a per-user stored column layout, and an event that lets the
// window colour each data cell.
//
// Layout widths (the layout list and the stored FIELD_WIDTH) are counted in
// the layout tables' pixels, 0.16 characters each; the view's pixels follow
// the font (one character = the width of "0"), so a stored layout reads the
// same under any font and does not creep from one session to the next.
class TQXNDBGrid : public QTableView, public TQXGridLink, public TImeNameCarrier {
    Q_OBJECT
public:
    explicit TQXNDBGrid(QWidget* parent = nullptr);
    ~TQXNDBGrid() override;

    void SetDataSource(db::DataSource* source);
    db::DataSource* GetDataSource() const { return m_source; }
    db::DataSet* GetDataSet() const;

    // ---- published properties --------------------------------------------
    TApplyCellAttrEvent<TQXNDBGrid> OnApplyCellAttr;
    // The dataset row (0-based) whose cell is being drawn while
    // OnApplyCellAttr runs, so a window can colour a row by its values; -1
    // otherwise.
    int PaintingRow() const { return m_paintingRow; }
    TDrawDataCellEvent OnDrawDataCell;
    QColor ColorOnFocus = QColor(0, 0, 0);
    bool FocusColorChange = false;
    bool SetColWidthChange = false;
    bool HundredRows() const { return m_hundredRows; }
    void SetHundredRows(bool on);

    // ---- members the window sets at creation --------------------------------
    QString FormName;
    QString LayoutTable;
    QString DataBaseName;
    QString UserId;
    void SetFieldsData(const TFieldsDataArray& descriptions);
    const TFieldsDataArray& FieldsData() const { return m_descriptions; }

    // ---- stored layout ------------------------------------------------------
    struct TLayoutEntry {
        QString Name;
        int Width = 0;  // layout pixels
        QString LoadedName;
        int LoadedWidth = 0;
    };
    void LoadColumnSettings();
    void ApplyColumnSettings();
    void SaveColumnSettings();
    void DeleteFieldSetting(const QString& fieldName);
    void RestoreUserDefaults();
    void RestoreAllDefaults();
    bool LayoutApplied() const { return m_layoutApplied; }
    bool LayoutDropped() const { return m_layoutDropped; }
    // Empty optional: the list does not exist (after a save or a reset).
    const std::optional<QList<TLayoutEntry>>& LayoutList() const { return m_layoutList; }

    // ---- columns -------------------------------------------------------------
    int ColumnOf(const QString& fieldName) const;
    db::Field* ColumnField(int column) const;
    // The description of a column's field, or nullptr.
    const TFieldsData* ColumnDescription(int column) const;
    // Width of one character in view pixels (the font's "0").
    int CharWidth() const { return m_charWidth; }
    // View pixels of a width in layout pixels, and back.
    int ViewPixels(int layoutPixels) const;
    int LayoutPixels(int viewPixels) const;
    // A column's width in view pixels, also while it is hidden.
    int ColumnWidthOf(int column) const;

    // ---- footer --------------------------------------------------------------
    // The footer text of a column as drawn (after rounding); empty without one.
    QString FooterText(int column);
    // The footer's total before any display rounding; empty without one.
    QString FooterTotal(int column);
    QWidget* FooterStrip() const { return m_footer; }
    TQXGridModel* GridModel() const { return m_model; }

    // ---- TQXGridLink ------------------------------------------------------------
    QWidget* GridWidget() override { return this; }
    void LoadStoredLayout() override { LoadColumnSettings(); }
    QList<QPair<QString, int>> StoredColumns() const override;
    void DeleteStoredColumn(const QString& fieldName) override { DeleteFieldSetting(fieldName); }
    void SetTrackWidths(bool on) override { SetColWidthChange = on; }
    // The query's application after opening: a fresh application every time.
    void ApplyFieldsData() override;
    void MarkNotLaidOut() override { m_layoutApplied = false; }
    bool FooterSumsActive() const override;
    void RecalculateFooterSums() override;
    bool FooterSumsCurrent() const override;
    void TakeRowOutOfSums(int row) override;

    // Draws one cell (the delegate's work); public for the delegate.
    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index);
    void PaintFooter(QPainter* painter);

protected:
    // Raises OnApplyCellAttr; windows may override it.
    virtual void ApplyCellAttr(db::Field* Field, QPainter* Canvas, TGridDrawState State);
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    enum class FooterKind { None, Sum, Count, Text };
    struct Column {
        QString name;
        int width = 0;  // view pixels, kept while hidden
        bool hidden = false;
        FooterKind footer = FooterKind::None;
        QString footerField;
        QString footerText;  // fixed text, or the computed value
        QString footerFormat;
        // A total counted over the rows: its count (a sum's is its text).
        bool footerCounted = false;
        qint64 footerCount = 0;
        Qt::Alignment footerAlign = Qt::AlignRight;
        int desc = -1;  // index into the descriptions
        // A sum or a count, computed over the rows.
        bool HasTotal() const { return footer == FooterKind::Sum || footer == FooterKind::Count; }
    };

    void ConnectDataSet();
    void ModelAboutToReset();
    void ModelReset();
    void LayOutFromFields();
    void SetColumnWidth(int column, int width);
    void SetColumnHidden(int column, bool hidden);
    bool HideByWidth(int column, int width);
    void ColWidthsChanged();
    void SectionResized(int logical, int oldSize, int newSize);
    void MatchDescriptions();
    bool SelectLayoutRows(QList<TLayoutEntry>& rows) const;
    QString CheckedLayoutTable() const;
    QString GridName() const { return objectName(); }
    void DataSetScrolled();
    void MarkSumsDirty();
    void RecountIfDirty();
    void RowsAboutToGo(int row, int count);
    void RowsRemovedFromSums();
    // The column with its footer brought up to date; nullptr when out of range.
    const Column* FooterColumn(int column);
    bool AllRowsAtHand();
    void FillViewport();
    void RecalculateFromRows();
    void RecalculateBySql();
    void PaintLedger(QPainter* painter, const QRect& rect, const QString& digits, bool negative, bool draw,
                     int minDigits, int width);

    QPointer<db::DataSource> m_source;
    QPointer<db::DataSet> m_dataSet;
    db::DataSetModel* m_dataModel;
    TQXGridModel* m_model;
    QWidget* m_footer;
    TFieldsDataArray m_descriptions;
    std::vector<Column> m_columns;
    std::optional<QList<TLayoutEntry>> m_layoutList;
    QList<QMetaObject::Connection> m_dataConnections;
    int m_charWidth = 7;
    bool m_hundredRows = false;
    bool m_layoutApplied = false;
    bool m_layoutDropped = false;
    bool m_internalResize = false;
    bool m_syncing = false;
    bool m_fieldsNew = true;
    bool m_sumsDirty = false;
    // The totals are those of the rows held now (none changed since).
    bool m_sumsCounted = false;
    // The totals without the row the query's delete is about to remove
    // (TakeRowOutOfSums): column, footer text, count.
    struct TakenOut {
        size_t column;
        QString text;
        qint64 count;
    };
    std::optional<std::vector<TakenOut>> m_takenOut;
    int m_takenRow = -1;
    // The row going now was taken out of the totals.
    bool m_removalCounted = false;
    bool m_recalcQueued = false;
    bool m_inGeometries = false;
    int m_paintingRow = -1;
    QColor m_savedBase;
};
