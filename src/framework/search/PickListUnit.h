#pragma once

#include "core/PickListTables.h"
#include "core/QXFunRecords.h"

#include <QString>

class TForm;

// The value-button routines of the search dialogs for columns whose values
// come from a pick list, a vocabulary or a catalogue: each has the shape of
// the dialogs' pop-up event. The dialog passes the typed text as Value and
// an empty ID; a choice puts the chosen value into Value and a mark into ID
// ("0" for a text column, "G" for a vocabulary, the name for a catalogue).
// Otherwise both stay as they were.
namespace QXFun {

// The look-up the families share: the values of the lists that contain the
// typed text (each value once), picked in the generic picker captioned
// `caption`; none: the prompt `notFound`. True on a choice.
bool SelectFromPickLists(const QList<TPickListTable>& lists, const QString& caption, const QString& notFound,
                         QString& value);

// Text column n (1-based) of a record kind.
void SelectTextField(TTextFieldKind kind, int n, QString& Value, TSqlCondition& ID, const QString& Caption);

void SelectClientTextField1(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectClientTextField2(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectClientTextField3(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectClientTextField4(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectClientTextField5(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectClientTextField6(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectClientTextField7(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectClientTextField8(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectClientTextField9(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField1(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField2(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField3(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField4(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField5(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField6(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField7(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField8(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField9(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField10(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField11(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectEmployeeTextField12(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField1(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField2(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField3(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField4(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField5(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField6(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField7(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField8(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField9(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField10(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField11(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectDemandTextField12(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField1(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField2(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField3(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField4(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField5(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField6(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField7(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField8(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField9(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField10(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField11(QString& Value, TSqlCondition& ID, const QString& Caption);
void SelectTruckTextField12(QString& Value, TSqlCondition& ID, const QString& Caption);

// The vocabularies; "处理结果" lists the results of all three reminder-result
// tables together.
void SelectPayMoneyName(QString& Value, TSqlCondition& ID);
void SelectPayModel(QString& Value, TSqlCondition& ID);
void SelectAwakeName(QString& Value, TSqlCondition& ID);
void SelectAwakeResult(QString& Value, TSqlCondition& ID);
void SelectGiftName(QString& Value, TSqlCondition& ID);
void SelectRepairPeriod(QString& Value, TSqlCondition& ID);

// The catalogue pickers, which the caller creates and keeps: the routine
// shows the picker modally; on OK Value and ID become the name column of the
// picker's current row (the query "Query", "Query_Select" for the employee
// picker) and the result is true.
bool SelectAdjunctNames(TForm* picker, QString& Value, TSqlCondition& ID);
bool SelectEndProductNames(TForm* picker, QString& Value, TSqlCondition& ID);
bool SelectEmployeeNames(TForm* picker, QString& Value, TSqlCondition& ID);

}  // namespace QXFun
