#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

namespace db { class DataSet; }

// A window hands the same array to its query, grid and search dialog; they
// all see the window's elements, not copies. Copying an array shares it.
template <typename T>
class TSharedArray {
public:
    TSharedArray() : m_items(std::make_shared<std::vector<T>>()) {}
    explicit TSharedArray(int length) : m_items(std::make_shared<std::vector<T>>(static_cast<size_t>(length))) {}

    int size() const { return static_cast<int>(m_items->size()); }
    bool empty() const { return m_items->empty(); }
    void resize(int n) { m_items->resize(static_cast<size_t>(n)); }
    T& operator[](int i) { return (*m_items)[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return (*m_items)[static_cast<size_t>(i)]; }
    auto begin() { return m_items->begin(); }
    auto end() { return m_items->end(); }
    auto begin() const { return m_items->cbegin(); }
    auto end() const { return m_items->cend(); }
    bool SharesWith(const TSharedArray& other) const { return m_items == other.m_items; }

private:
    std::shared_ptr<std::vector<T>> m_items;
};

// A piece of SQL with the values it binds, in the order of its "?" marks.
// Values never enter the text.
struct TSqlCondition {
    QString text;
    QVariantList params;
    bool empty() const { return text.isEmpty(); }
};

// One described column of a query.
struct TFieldsData {
    QString FieldName;
    QString DisplayName;
    int Width = 0;      // characters; 0 default; -1/-2 hidden in the grid
    int IsMoney = 0;    // 1: ledger-style money boxes
    int MinDigits = 0;
    QString FooterField;
    QString FooterKind;  // "@Sum", "@Count", a fixed text or empty
    QString FooterFormat;
    QString RoundDigits;
    QString RoundRule;
    QString FieldKind;  // "C", "N", "D" (upper case)
    QString ValueList;
    QString TableAlias;
    QString FindKind;
    QString SubTable;
    QString SubField;
    QString SubKey;
    bool Required = false;
    QWidget* EditControl = nullptr;  // borrowed
    bool Visible = false;
    QString Spare;
    QString EditMask;  // the field's edit mask (input-mask notation); empty: none
};

// One compared field of a check.
struct TCheckFieldsData {
    QString FieldName;
    QString ColumnName;
    QString OldValue;  // filled by the query when an edit begins
    QString FixedValue;
    QString FieldKind;  // "N", "C", "D" (any case)
};

// One uniqueness or existence check run before a row is saved.
struct TCheckData {
    std::array<TCheckFieldsData, 11> Fields;
    QString Message;
    QString CopyFields;
    QString TriggerField;
    TSqlCondition ExtraCondition;  // appended unchanged, with its own leading " and "
    bool CheckAlways = false;
    // Borrowed; cleared by itself when the control goes with its window.
    QPointer<QWidget> FocusControl;
    QString SelectText;               // "SELECT key FROM table WHERE "
    bool FailWhenFound = false;
    bool SkipWhenEmpty = false;
    bool AskUser = false;
    bool KeepValue = false;
};

// One value generated when a row is added.
struct TInsertData {
    QString FieldName;
    QString DisplayName;
    TSqlCondition Condition;  // joined to the counter statement, e.g. {"OWNER_ID = ?", {owner}}
    int Digits = 0;
    QString Value;
    db::DataSet* SourceDataSet = nullptr;  // borrowed
    QString Kind;  // "A", "T", "L", "B", "C", "Y", "M", "D" (any case)
    QString Prefix;
};

// One value set whenever a row enters edit state.
struct TEditData {
    QString FieldName;
    QString Spare;
    QString Value;
};

// One relation offered by the search dialogs.
struct TFindConnectTypeName {
    QString Operator;
    QString DisplayName;
};

// One column of a spreadsheet export.
struct TExcelFieldName {
    QString FieldName;
    QString Spare;
    QString Title;
};

// One field a window offers to report templates. Placeholders name it by
// its display name; an entry without one is never offered.
struct TPrintFields {
    QString FieldName;
    QString DisplayName;
    QString DataSetAlias;  // the alias of a set-data line, e.g. "M" or "D"
    bool Master = false;   // usable in the master part ("{名称}")
    bool Detail = false;   // usable in the detail part ("[名称]")
};

using TFieldsDataArray = TSharedArray<TFieldsData>;
using TCheckDataArray = TSharedArray<TCheckData>;
using TInsertDataArray = TSharedArray<TInsertData>;
using TEditDataArray = TSharedArray<TEditData>;
using TFindConnectNamearray = TSharedArray<TFindConnectTypeName>;
using TExcelFieldArray = TSharedArray<TExcelFieldName>;
using TPrintFieldsArray = TSharedArray<TPrintFields>;

