#pragma once

// The one client delete, with what hangs on it.
#include "ClientDelete.h"

#include "core/QXFunRecords.h"
#include "framework/attachments/AttachmentProfileUnit.h"
#include "framework/forms/QXRightsUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;
class QWidget;
class TEmployeeChooser;
class TLaunchTable;
class TQXQuery;
class TSelectClientRegionForm;

namespace db {
class DataSet;
}

// What the other modules use of the clients module.

// The search condition for a client phone number, in the shape of the
// search dialogs' pop-up event: asks for the number in the phone chooser;
// on OK `value` becomes the trimmed number and `condition` matches the
// clients whose CLIENT_PHONE_NEW holds it as a blank-separated word (in the
// middle or at the end), the number bound, behind the alias when one is
// given ("B" where the client table is joined as B). Answers 0 on OK, 1 on
// cancel, when neither changes.
int BuildPhoneFilter(QString& value, TSqlCondition& condition, const QString& alias);

// The client view window ("客户资料显示窗口") for the client of a record of
// the caller's: shows the client with CLIENT_RECORD_ID `clientRecordId`
// read-only, laid out by the caller's dataset over SYS_CLIENT_FIELD_TABLE
// ordered by FIELD_ORDER (opened when closed, left open), modally; frees
// the window after it closed.
void ShowClientRecord(QWidget* owner, const QString& clientRecordId, db::DataSet* fieldQuery);

// The number and name of the client with CLIENT_RECORD_ID `clientRecordId`
// as stored now, read by one bound one-shot query; Found false (and both
// empty) when no such client is left.
struct TClientNumberName {
    QString ClientId;
    QString ClientName;
    bool Found = false;
};
TClientNumberName ReadClientNumberName(const QString& clientRecordId, const QString& databaseName);
TClientNumberName ReadClientNumberName(const QString& clientRecordId);

// The region picker a window keeps for the client edit windows it opens;
// belongs to `owner`.
TSelectClientRegionForm* CreateClientRegionPicker(QWidget* owner);

// What an opener hands the client edit window ("客户资料录入编辑窗口").
struct TClientEditRequest {
    enum TOpening { Browse, Add, Edit };
    TQXQuery* Clients = nullptr;      // its open client query: the added or edited row stays current
    db::DataSet* Fields = nullptr;    // its open dataset over SYS_CLIENT_FIELD_TABLE ordered by FIELD_ORDER
    TQXRights Rights;                 // Add: add, edit, delete; Print: the region button
    QString RegionId;                 // the region of a new client when the current one has none
    TOpening Opening = Browse;
    TCheckDataArray Checks;           // the query's check list; the first entry the number check
    TSelectClientRegionForm* RegionPicker = nullptr;
    TEmployeeChooser* EmployeePicker = nullptr;  // none: the employee button does nothing
};
// Shows the client edit window modally on the request; frees it after it
// closed. The region chosen last in it, for the opener's next request.
QString EditClientRecord(QWidget* owner, const TClientEditRequest& request);

// The spreadsheet import window for a region (its CLIENT_REGION_ID): the
// first sheet of a chosen .xls or .xlsx file becomes clients of the region
// through the stored column mapping. True when the window closed with OK
// (an import ran, or the mapping dialog was left).
bool ImportClientsFromExcel(QWidget* owner, const QString& databaseName, const QString& regionId);

// ---- related records of one client --------------------------------------------

// The windows of a client's related records that the client windows open.
enum class TClientRecordKind { Documents, Pictures, Payments, Purchases, FirstKind, SecondKind, Reminders, Gifts };

// What a related-record window is opened with: the current client, the
// rights record of the program it belongs to (the calling window's own for
// documents and pictures, with EditRight its edit right), the calling
// window's client and region queries, the calling button (a service-record
// window renews its caption) and the client fields the service records
// offer. The employee picker is the one kept with Owner
// (TEmployeePicker::Of(Owner)).
struct TClientRecordCall {
    QWidget* Owner = nullptr;
    QString RecordId;
    QString ClientId;
    QString ClientName;
    QString RegionId;
    TQXRights Rights;
    bool EditRight = false;
    TQXQuery* ClientQuery = nullptr;
    TQXQuery* RegionQuery = nullptr;
    QPushButton* Button = nullptr;
    QList<TPrintFields> ServiceFields;
    // The caller's own print array, which the service-record windows'
    // printing rewrites from entry 28 on; none: they print without it.
    QList<TPrintFields>* PrintFields = nullptr;
    // The name the caller's templates know its client dataset by.
    QString ClientDataName = QStringLiteral("ClientForm.Query");
    // The caller's employee picker for the window; none: the one kept with
    // Owner.
    TEmployeeChooser* EmployeePicker = nullptr;
};

// Shows the window modally for the call and frees it.
using TClientRecordOpener = std::function<void(const TClientRecordCall& call)>;

// The module of a window registers its opener once, with its windows
// (RegisterClientRecordOpener(TClientRecordKind::Documents, &OpenClientFiles)).
// Until then the client windows' button for it stays disabled. An empty
// opener takes the registration back.
void RegisterClientRecordOpener(TClientRecordKind kind, TClientRecordOpener opener);
bool HasClientRecordOpener(TClientRecordKind kind);
// Runs the opener registered for `kind` with the call; false, and nothing
// shown, when none is registered.
bool OpenClientRecord(TClientRecordKind kind, const TClientRecordCall& call);
// Registers this module's own related-record windows, the client documents
// and pictures; the program does it once at start.
void RegisterClientAttachmentOpeners();

// ---- the client chooser of the record editors -----------------------------------

// The client chosen in the chooser.
struct TChosenClient {
    QString RecordId;
    QString ClientId;
    QString ClientName;
    QString RelationName;
    QString Phone;
    QString Address;
    QString RegionId;
    QString RegionName;
};

// The eight client columns a record shown with its client carries, in the
// order of TChosenClient: CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME,
// CLIENT_RELATION_NAME, CLIENT_PHONE, CLIENT_ADD, CLIENT_REGION_ID,
// CLIENT_REGION_NAME.
QStringList ChosenClientColumns();
// The client of the current row of such a dataset (a column it lacks reads
// empty), and a client written into its current row (a column it lacks is
// passed over).
TChosenClient ChosenClientOf(const db::DataSet& row);
void WriteChosenClient(db::DataSet& row, const TChosenClient& client);

// Shows the client chooser ("客户资料选择窗口") modally over `owner`: it asks
// for a search first, lists the clients found and answers true with the
// chosen client when the user confirms one; false on close.
bool ChooseClient(QWidget* owner, TChosenClient& chosen);

// The client module's windows for the main window's launch table.
void RegisterClientWindows(TLaunchTable& table);

// The client's documents and pictures. An opener with a current client
// hands its CLIENT_RECORD_ID, the header texts (ClientAttachmentHeader) and
// its own add right as the one flag for adding, editing and deleting; the
// list is shown modally and freed. Without a current client the opener
// shows its own prompt instead.
QStringList ClientAttachmentHeader(const QString& regionId, const QString& clientName);
void OpenClientFiles(QWidget* owner, const TAttachmentHandOver& handOver);
void OpenClientPictures(QWidget* owner, const TAttachmentHandOver& handOver);
// Their profiles, for the client delete cascade (DeleteOwnerAttachments).
const TAttachmentProfile& ClientFileProfile();
const TAttachmentProfile& ClientPictureProfile();
