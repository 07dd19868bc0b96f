#pragma once

#include "core/PickListTables.h"
#include "core/QXFunRecords.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TQXNDBGrid;
class TQXQuery;
namespace db {
class UpdateSql;
}

// The service records of clients come in two kinds that are one module: the
// same windows and rules over other tables, columns, titles and keys. A
// kind is a TRecordKindProfile, plain data; every window and routine of the
// module takes its names from the profile it is handed, so the second kind
// is the first kind's code over the second kind's profile.

// What a configurable column is to the windows.
enum class TKindColumnRole { RecordNumber, StartMoment, EndMoment, Date, Text, Number, Note };

// One column a slot of the kind can hold, with what the field dialog writes
// with it and the slots the editor and the settings preview accept for it.
struct TKindColumn {
    QString Column;
    TKindColumnRole Role = TKindColumnRole::Text;
    int Index = 0;  // n of the date, text and number columns; 0 otherwise
    QString DialogItem;
    QString FieldType;
    int Width = 0;
    int DisplayWidth = 0;
    QString FindType;
    int FirstSlot = 2;
    int LastSlot = 20;
    int PreviewFirstSlot = 2;
    int PreviewLastSlot = 20;
};

// A row the field table is seeded with when it is found empty.
struct TKindSeedRow {
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    int Width = 0;
    int DisplayWidth = 0;
    int Order = 0;
};

// A value the field settings window hands its dialog for a slot that has
// no row: always, only while the field table held rows at opening, or only
// when it was empty then.
enum class TSlotDefaultWhen { Always, WithRows, WithoutRows };
struct TKindSlotDefault {
    int Slot = 0;
    TSlotDefaultWhen When = TSlotDefaultWhen::Always;
    TKindSeedRow Row;
};

struct TRecordKindProfile {
    TServiceKind Kind = TServiceKind::First;
    QString DefaultTitle;
    // SYS_PROGRAM_TABLE rows (COMPOSE_ID, PROGRAM_ID) of the module and the
    // statistics titles; their suffixes are kManageSuffix and kReportSuffix.
    int ManageGroup = 0, ManageProgram = 0;
    int ReportGroup = 0, ReportProgram = 0;
    // The main window's entries captioned from the title.
    QString ListMenuEntry, ListToolButton, ReportMenuEntry;
    // Where the run context keeps the kind's title and its two captions.
    QString TRunContext::*Title = nullptr;
    QString TRunContext::*ManageCaption = nullptr;
    QString TRunContext::*ReportCaption = nullptr;

    QString RecordTable;
    QString ColumnPrefix;  // of the configurable columns
    QString KeyColumn;
    QString NumberColumn;
    QString StartDate, StartTime, EndDate, EndTime;
    QString StartMoment, EndMoment;  // calculated: date, blanks, time
    QString NoteColumn;
    QString FieldTable;
    TTextFieldKind PickLists = TTextFieldKind::Demand;
    QString FileTable, FileDetailTable, FilePrefix;
    QString NumberingSwitch;
    QString DuplicateNumberMessage;
    QString DefaultOrder;

    QString ListLayoutTable, ListFormKey;
    QString SideLayoutTable, SideFormKey;
    QString BrowseFormKey;
    QString ReportLayoutTable, ReportFormKey;
    QString FileLayoutTable, FileFormKey;
    QString ResetMark;
    QString ListTemplateKey, SideTemplateKey, ReportTemplateKey;
    // The statistics' count of a client's records.
    QString CountColumn;

    // What stands between a moment's date and time in the list window, in
    // the window of one client's records and in the read-only list.
    QString ListMomentGap = QStringLiteral(" ");
    QString SideMomentGap = QStringLiteral("  ");
    QString BrowseMomentGap = QStringLiteral("  ");

    // Where one client's records start in the caller's print array (its
    // client entries stand before).
    int CallerPrintFirst = 28;
    // The read-only list of one client's records: its order when none is
    // chosen, whether it prints and opens the editor on a double click,
    // and whether the hidden client entries follow the status when no
    // record-number row places them.
    QString BrowseDefaultOrder;
    bool BrowsePrints = true;
    bool BrowseOpensEditor = true;
    bool BrowseClientsAfterStatus = false;

    // The editor's field panel (the window is 32 + this + 72 high).
    int EditorPanelHeight = 162;

    // The settings window: its hint under the slot grid, and whether
    // "修改标题" also closes it.
    QString SettingsHint;
    int SettingsHintLeft = 185;
    bool TitleButtonClosesSettings = false;
    // Whether Esc in the field dialog confirms it (else it cancels).
    bool FieldDialogEscConfirms = false;
    QList<TKindSlotDefault> SettingsDefaults;

    QList<TKindSeedRow> Seeds;
    QList<TKindColumn> Columns;

    // The column of the catalogue, or nullptr: a FIELD_NAME that names none
    // is passed over everywhere (layout, descriptions, SQL).
    const TKindColumn* FindColumn(const QString& column) const;
    bool IsColumn(const QString& column) const { return FindColumn(column) != nullptr; }
    // The configurable columns by their number.
    QString TextColumn(int n) const { return ColumnPrefix + QStringLiteral("TEXT_FIELD%1").arg(n); }
    QString DateColumn(int n) const { return ColumnPrefix + QStringLiteral("DATE_FIELD%1").arg(n); }
    QString NumberValueColumn(int n) const { return ColumnPrefix + QStringLiteral("NUMBER_FIELD%1").arg(n); }
    // The layout tables that follow the fields, in the order the reset
    // empties them.
    QStringList FieldLayoutTables() const { return {SideLayoutTable, ReportLayoutTable, ListLayoutTable}; }
};

// The first kind: "客户回访".
const TRecordKindProfile& FirstKindProfile();
// The second kind: "客户投诉", the first kind's module over its own tables.
const TRecordKindProfile& SecondKindProfile();

// The catalogue of a kind of the usual shape, from its names: the record
// number, the start and end moments, two dates, twelve texts, four numbers
// and the note, with the values the field dialog writes.
QList<TKindColumn> KindColumns(const QString& prefix, const QString& numberColumn, const QString& startMoment,
                               const QString& endMoment, const QString& noteColumn);

namespace RecordKind {

// "C", "N" or "D" for a FIELD_TYPE.
QString FieldTypeLetter(const QString& fieldType);

// ---- titles -------------------------------------------------------------------------------

// The title held in the kind's module row: PROGRAM_NAME before "资料管理"
// (the whole name without it); the default title when there is no row or
// no name.
QString ReadTitle(const TRecordKindProfile& profile);
// The kind's current title (the run context's, the default before one was
// read) and the texts formed from it.
QString Title(const TRecordKindProfile& profile);
QString ManageCaption(const TRecordKindProfile& profile);  // title + "资料管理"
QString ReportCaption(const TRecordKindProfile& profile);  // title + "资料统计报表"
// Puts the title and its two captions into the run context.
void SetTitle(const TRecordKindProfile& profile, const QString& title);

// ---- per-kind state while the program runs ------------------------------------------------

// The captions a kind's windows last read from its field table, and the
// two marks that tell open windows their stored layouts went stale: the
// side-list mark (per-client list, statistics) and the list mark.
struct TKindState {
    QHash<QString, QString> FieldCaptions;
    bool SideListMark = false;
    bool ListMark = false;
};
TKindState& State(const TRecordKindProfile& profile);
// The caption of a column as the field table last gave it; empty before.
QString FieldCaption(const TRecordKindProfile& profile, const QString& column);
// The record number's caption (the display name of the number column).
QString NumberCaption(const TRecordKindProfile& profile);

// ---- the field table ------------------------------------------------------------------------

// Writes the seed rows into an empty field table, in one transaction; a
// table that holds any row is left alone. True when this call seeded it;
// false when it held rows, also when another seat's seeding won the race
// (its rows collide with ours on the key). Other failures are raised.
bool SeedFieldTable(const TRecordKindProfile& profile);
// Reads the field table's captions into the kind's state (rows naming no
// column of the catalogue are passed over).
void ReadFieldCaptions(const TRecordKindProfile& profile);

// The values a record query gives a row when it is added: the key by the
// time stamp behind `keyPrefix` ("S" in the list windows, none for one
// client's records), the creator, "未审核", and with the kind's numbering
// switch on the record number as the year and a six-digit serial.
TInsertDataArray InsertRules(const TRecordKindProfile& profile, const QString& keyPrefix, bool numbering);
// The stored columns of the record table, in its order.
QStringList RecordColumns(const TRecordKindProfile& profile);
// Points the record query's writes at the record table: rows found again
// by the key, every stored column written (the client columns a joined
// statement carries are read only).
void SetRecordStatements(TQXQuery* query, db::UpdateSql* update, const TRecordKindProfile& profile);
// The kind's records as the windows read them: the record table as A
// with its client's columns (B, QX_CLIENT_TABLE) and the client's region
// name; no condition, no order.
QString JoinedRecords(const TRecordKindProfile& profile);
// The record query's checks: the record number (its message the kind's
// or `numberMessage`) first, then the key ("纪录编号重复").
TCheckDataArray RecordChecks(const TRecordKindProfile& profile, const QString& numberMessage);
// Whether the kind's numbering switch is on.
bool NumberingOn(const TRecordKindProfile& profile);

// ---- the layout reset after a change of the fields ----------------------------------------

enum class TResetCaller { List, SideList };
// Drops the stored layouts that follow the fields, in one transaction: the
// calling grid's for all users, every row of the three field-dependent
// layout tables, and a mark for each active user ("有效") so that the
// shell drops what that user stores meanwhile at the next start (a user
// already marked stays marked once). Then raises the in-memory marks: the
// side-list mark, and from a side list the list mark too. A failure rolls
// everything back, is shown ("恢复默认显示设置过程发生错误") and answers false;
// the marks stay as they were.
bool ResetKindLayouts(const TRecordKindProfile& profile, TQXNDBGrid* grid, TResetCaller caller);

// Consumed when a window closes: true when the mark was raised (and is now
// lowered for all); the window then drops its grid's stored layout.
bool ConsumeSideListMark(const TRecordKindProfile& profile);
bool ConsumeListMark(const TRecordKindProfile& profile);

}  // namespace RecordKind
