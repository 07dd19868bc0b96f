#include "SelectClientExcelIntoFormUnit.h"

#include "ClientCaptionsUnit.h"
#include "ClientFieldsUnit.h"
#include "ClientQueryUnit.h"
#include "ClientServices.h"

#include "core/QXQueryUnit.h"
#include "framework/forms/QXBaseFormUnit.h"

#include <QHash>
#include <QStandardItemModel>
#include <QTableView>

TSheetImportResult ImportSheetRows(const sheet::SheetTable& sheet, const QList<TImportPair>& mapping, TQXQuery& target,
                                   const QString& regionId, const std::function<void(int)>& progress) {
    return SheetImport::ImportRows(ClientImportProfile(), sheet, mapping, target, regionId, progress);
}

// ---- the target of an opener without a client list ------------------------------

std::unique_ptr<TImportTarget> MakeImportTarget(QWidget* owner, const QString& databaseName) {
    auto target = std::make_unique<TImportTarget>(owner);
    TQXQuery& q = target->query;
    SetupQueryFromRunContext(&q, true);
    q.SetDatabaseName(databaseName);
    SetClientStatements(&q, &target->update);
    // Only rows appended here are wanted, not the region's stored clients.
    q.SetSQLText(QStringLiteral("SELECT * FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID IS NULL"));
    TCheckDataArray checks(1);
    checks[0].Fields[0] = {QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_RECORD_ID"), QString(), QString(),
                           QStringLiteral("C")};
    checks[0].Message = QStringLiteral("纪录编号重复");
    // Run for the identifier, which is generated anew when it is taken.
    checks[0].TriggerField = QStringLiteral("CLIENT_RECORD_ID");
    checks[0].SelectText = QStringLiteral("SELECT CLIENT_RECORD_ID FROM QX_CLIENT_TABLE WHERE ");
    checks[0].FailWhenFound = true;
    q.SetCheckData(checks);
    return target;
}

// ---- the window ------------------------------------------------------------------

TSelectClientExcelIntoForm::TSelectClientExcelIntoForm(QWidget* parent, TQXQuery& target, const QString& regionId)
    : TSelectExcelIntoForm(parent, ClientImportProfile(), target, regionId) {}

std::unique_ptr<TSelectExcelFieldForm> TSelectClientExcelIntoForm::NewFieldForm() {
    return std::make_unique<TSelectClientExcelFieldForm>(this, Target().DatabaseName(), *Sheet());
}

void TSelectClientExcelIntoForm::FormShow() {
    // The placeholder: the empty grid of a query that matches no row.
    db::DataSet placeholder;
    placeholder.SetDatabaseName(Target().DatabaseName());
    placeholder.SetSQLText(QStringLiteral("SELECT * FROM QX_INTO_ARCHIVE_SHOW_TABLE WHERE TEXT_FIELD1 = 'TEXT_FIELD1'"));
    placeholder.Open();
    // Headed by the captions the user gave the client columns; a column
    // the field table does not configure is not one to import into.
    db::DataSet fields;
    ClientCaptions::PrepareFieldQuery(fields, Target().DatabaseName());
    fields.Open();
    QHash<QString, QString> captionOf;
    for (const ClientFields::TFieldRow& row : ClientFields::ReadFieldRows(&fields))
        if (!captionOf.contains(row.FieldName.toUpper())) captionOf.insert(row.FieldName.toUpper(), row.DisplayName);
    auto* model = new QStandardItemModel(0, 0, QXDBGrid1);
    QStringList headers;
    QList<bool> configured;
    for (db::Field* f : placeholder.FieldList()) {
        const auto caption = captionOf.constFind(f->FieldName().toUpper());
        configured << (caption != captionOf.cend());
        headers << (caption != captionOf.cend() ? *caption : QString());
    }
    model->setHorizontalHeaderLabels(headers);
    QAbstractItemModel* old = QXDBGrid1->model();
    QXDBGrid1->setModel(model);
    if (old && old->parent() == QXDBGrid1) delete old;
    for (int c = 0; c < configured.size(); ++c) QXDBGrid1->setColumnHidden(c, !configured[c]);
}

// ---- reached from the other windows ------------------------------------------------

bool ImportClientsFromExcel(QWidget* owner, const QString& databaseName, const QString& regionId) {
    std::unique_ptr<TImportTarget> target = MakeImportTarget(owner, databaseName);
    TSelectClientExcelIntoForm form(owner, target->query, regionId);
    return form.exec() == QDialog::Accepted;
}
