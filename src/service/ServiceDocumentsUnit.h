#pragma once

#include "RecordKindProfileUnit.h"

#include "framework/attachments/AttachmentFormsUnit.h"

#include <QStringList>

namespace db {
class DataSet;
}

// The documents of a service record: one member of the attachment family
// per kind, its profile made from the kind's profile when a window is
// created, so the captions carry the kind's title of that moment and the
// header the record number's caption of the kind's field table.

// The member's profile: the kind's document table and prefix, owner the
// record key, captions title + "电子文档保存浏览窗口" / "电子文档保存窗口",
// the empty-list message "没有" + title + "电子文档资料", the header
// "<number caption>:<number>  <client number caption>:<id>  <client name
// caption>:<name>", the columns 文件名称, 备注, 序号, then the audit columns.
TAttachmentProfile KindFileProfile(const TRecordKindProfile& kind);

// The header texts a caller hands over: record number, client number and
// client name.
QStringList KindFileHeader(const QString& recordNumber, const QString& clientId, const QString& clientName);

// Run inside a record query's delete transaction for its current record:
// the record's document rows go with it, or nothing goes (a failure shows
// "该" + title + "的电子文档记录删除过程发生错误" once the query has rolled
// back); their files, and those of rows whose record is gone, are removed
// once the transaction has committed.
void DeleteRecordDocuments(const TRecordKindProfile& kind, db::DataSet& records);

// The first kind's document list and edit window.
class TSelectClientDemandFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectClientDemandFileForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};

class TEditClientDemandFileForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditClientDemandFileForm(QWidget* owner = nullptr);
};

// Shows the first kind's document list for the hand-over, modally.
void OpenClientDemandFiles(QWidget* owner, const TAttachmentHandOver& handOver);

// The second kind's document list and edit window.
class TSelectClientTruckFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectClientTruckFileForm(QWidget* owner = nullptr);

protected:
    TEditAttachmentForm* NewEditForm() override;
};

class TEditClientTruckFileForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditClientTruckFileForm(QWidget* owner = nullptr);
};

// Shows the second kind's document list for the hand-over, modally.
void OpenClientTruckFiles(QWidget* owner, const TAttachmentHandOver& handOver);
