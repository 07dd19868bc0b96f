#pragma once

#include "core/QXFunRecords.h"
#include "framework/QXRightsUnit.h"

#include <QList>
#include <QString>

#include <functional>

class QPushButton;
class QWidget;
class TLaunchTable;
class TQXQuery;

// What the other modules use of the clients module.

// The search condition for a client phone number, in the shape of the
// search dialogs' pop-up event: asks for the number in the phone chooser;
// on OK `value` becomes the trimmed number and `condition` matches the
// clients whose CLIENT_PHONE_NEW holds it as a blank-separated word (in the
// middle or at the end), the number bound, behind the alias when one is
// given ("B" where the client table is joined as B). Answers 0 on OK, 1 on
// cancel, when neither changes.
int BuildPhoneFilter(QString& value, TSqlCondition& condition, const QString& alias);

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
};

// Shows the window modally for the call and frees it.
using TClientRecordOpener = std::function<void(const TClientRecordCall& call)>;

// The module of a window registers its opener once, with its windows
// (RegisterClientRecordOpener(TClientRecordKind::Documents, &OpenClientFiles)).
// Until then the client windows' button for it stays disabled. An empty
// opener takes the registration back.
void RegisterClientRecordOpener(TClientRecordKind kind, TClientRecordOpener opener);
bool HasClientRecordOpener(TClientRecordKind kind);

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

// Shows the client chooser ("客户资料选择窗口") modally over `owner`: it asks
// for a search first, lists the clients found and answers true with the
// chosen client when the user confirms one; false on close.
bool ChooseClient(QWidget* owner, TChosenClient& chosen);

// The client module's windows for the main window's launch table.
void RegisterClientWindows(TLaunchTable& table);
