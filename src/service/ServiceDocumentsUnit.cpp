/*
 * Connects service records to the attachment framework. A record kind's profile is turned into an
 * attachment profile, which the list and edit windows of that kind pass to their base classes.
 * Callers enter through the two open functions with a hand-over, and a list creates the edit
 * window of its own kind. Deleting a record takes a separate path that needs only the table and
 * column part of the profile.
 */
#include "ServiceDocumentsUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/attachments/AttachmentStoreUnit.h"
#include "platform/Exceptions.h"

#include "platform/db/Database.h"

#include <algorithm>

namespace {
// The kind's document rows: their table and columns, without the windows'
// captions (the number's is read from the database).
TAttachmentProfile KindFileRows(const TRecordKindProfile& kind) {
    return AttachmentMember(TAttachmentVariant::Document, kind.FileTable, kind.KeyColumn, kind.FilePrefix);
}
}  // namespace

TAttachmentProfile KindFileProfile(const TRecordKindProfile& kind) {
    TAttachmentProfile p = KindFileRows(kind);
    const QString title = RecordKind::Title(kind);
    p.ListCaption = title + QStringLiteral("电子文档保存浏览窗口");
    p.EditCaption = title + QStringLiteral("电子文档保存窗口");
    p.EmptyListMessage = QStringLiteral("没有") + title + QStringLiteral("电子文档资料");
    p.LayoutTable = kind.FileLayoutTable;
    p.FormKey = kind.FileFormKey;
    // Title, note, order, then the last change before the creation.
    const QStringList order{p.TitleColumn, QStringLiteral("NOTE"), p.OrderColumn, QStringLiteral("EDIT_NAME"),
                            QStringLiteral("EDIT_DATE"), QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE")};
    // Columns missing from the order list get rank 7, its size, and so go last; the stable sort
    // keeps them in the order the framework gave them.
    std::stable_sort(p.Columns.begin(), p.Columns.end(), [&order](const TAttachmentColumn& a, const TAttachmentColumn& b) {
        auto rank = [&order](const QString& name) {
            // indexOf gives -1 for an unlisted name, which unmapped would sort before the title
            // column.
            const qsizetype at = order.indexOf(name);
            return at < 0 ? order.size() : at;
        };
        return rank(a.FieldName) < rank(b.FieldName);
    });
    // The number's caption as the field table holds it now, whichever
    // window opens the list.
    const QString numberCaption = QXFun::GetString(
        QString::fromLatin1(kDatabaseName),
        QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM %1 WHERE FIELD_NAME = ?").arg(kind.FieldTable), {kind.NumberColumn});
    // The three labels stand in the order of the texts from KindFileHeader: number, client number,
    // client name. Change both together.
    p.HeaderLabels = {numberCaption + QStringLiteral(":"), RunContext.ClientIdCaption + QStringLiteral(":"),
                      RunContext.ClientNameCaption + QStringLiteral(":")};
    p.HeaderSeparator = QStringLiteral("  ");
    return p;
}

void DeleteRecordDocuments(const TRecordKindProfile& kind, db::DataSet& records) {
    db::Database& database = db::Database::Require(QString::fromLatin1(kDatabaseName));
    // The bare rows are enough here and spare the title and caption lookups of the full profile.
    const TAttachmentProfile files = KindFileRows(kind);
    const QString id = records.FieldByName(kind.KeyColumn)->AsString();
    try {
        // Rows left by records that are already gone are cleared in the same step, and their files
        // join the list of this record's files.
        QStringList removed = OrphanAttachments(database, files, kind.RecordTable);
        removed << DeleteOwnerAttachments(database, files, id);
        // The files wait for the commit because a rollback brings the rows back, and they must
        // then still find their files.
        RemoveStoredFilesAfterCommit(database, TAttachmentStore(), RemovalRowsOf(files, kind.RecordTable), removed);
    } catch (const Exception&) {
        // The query rolls back and shows this once it has.
        QXFun::ShowPrompt(QStringLiteral("该") + RecordKind::Title(kind) + QStringLiteral("的电子文档记录删除过程发生错误"));
        // Leaves the function by an abort, so that the caller's delete does not carry on after a
        // failed removal.
        Abort();
    }
}

QStringList KindFileHeader(const QString& recordNumber, const QString& clientId, const QString& clientName) {
    return {recordNumber, clientId, clientName};
}

// Building the profile runs a query for the number's caption, so the database must be reachable
// when the window is created.
TSelectClientDemandFileForm::TSelectClientDemandFileForm(QWidget* owner)
    : TSelectAttachmentForm(KindFileProfile(FirstKindProfile()), owner) {
    setObjectName(QStringLiteral("SelectClientDemandFileForm"));
}

TEditAttachmentForm* TSelectClientDemandFileForm::NewEditForm() {
    return TForm::Create<TEditClientDemandFileForm>(this);
}

// Builds its own profile rather than taking the list's, so the title and the number's caption are
// read again for each edit window.
TEditClientDemandFileForm::TEditClientDemandFileForm(QWidget* owner)
    : TEditAttachmentForm(KindFileProfile(FirstKindProfile()), owner) {
    setObjectName(QStringLiteral("EditClientDemandFileForm"));
}

void OpenClientDemandFiles(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectClientDemandFileForm>(owner, handOver);
}

TSelectClientTruckFileForm::TSelectClientTruckFileForm(QWidget* owner)
    : TSelectAttachmentForm(KindFileProfile(SecondKindProfile()), owner) {
    setObjectName(QStringLiteral("SelectClientTruckFileForm"));
}

TEditAttachmentForm* TSelectClientTruckFileForm::NewEditForm() { return TForm::Create<TEditClientTruckFileForm>(this); }

TEditClientTruckFileForm::TEditClientTruckFileForm(QWidget* owner)
    : TEditAttachmentForm(KindFileProfile(SecondKindProfile()), owner) {
    setObjectName(QStringLiteral("EditClientTruckFileForm"));
}

void OpenClientTruckFiles(QWidget* owner, const TAttachmentHandOver& handOver) {
    ShowAttachmentList<TSelectClientTruckFileForm>(owner, handOver);
}
