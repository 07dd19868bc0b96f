#pragma once

#include "ClientDialogUnit.h"
#include "SelectClientExcelFieldFormUnit.h"

#include "core/QXQueryUnit.h"

#include "platform/sheet/SheetReader.h"

#include <QStringList>

#include <functional>
#include <memory>

class QLineEdit;
class QProgressBar;
class QTableView;
class QToolButton;

// What an import did.
struct TSheetImportResult {
    int Imported = 0;
    int Failed = 0;
    // The lines for the message window, failed rows only.
    QStringList Log;
};

// The sheet's rows appended to the target (a client query with its insert
// rules) into the region, through the mapping, inside one transaction for
// the file and a savepoint per row: a row that fails is rolled back to its
// savepoint, logged with its sheet row, column and reason, and the rest
// go on; a failure that is not the row's own (the engine's) escapes and
// rolls the whole file back. Blank rows count over the whole sheet, and
// the hundredth ends the import; the target is closed every 50 data rows.
// `progress` hears the row counter before each row.
TSheetImportResult ImportSheetRows(const sheet::SheetTable& sheet, const QList<TImportPair>& mapping, TQXQuery& target,
                                   const QString& regionId, const std::function<void(int)>& progress = {});

// The target an opener without a client list hands the import: a client
// query matching no stored row, with the client insert rules and the one
// check the import keeps, that the record identifier is new.
struct TImportTarget {
    explicit TImportTarget(QWidget* owner) : query(owner) {}
    TQXQuery query;
    db::UpdateSql update;
};
std::unique_ptr<TImportTarget> MakeImportTarget(QWidget* owner, const QString& databaseName);

// "客户资料从Excel文件导入窗口": chooses a sheet, shows it, and imports its
// rows into the region through the mapping dialog.
class TSelectClientExcelIntoForm : public TClientDialog {
    Q_OBJECT
public:
    TSelectClientExcelIntoForm(QWidget* parent, TQXQuery& target, const QString& regionId);
    ~TSelectClientExcelIntoForm() override;

    QLineEdit* QXComboEdit1;
    QToolButton* QXComboEdit1Button;
    QTableView* DBGrid1;     // the sheet
    QTableView* QXDBGrid1;   // the placeholder while no sheet is open
    QProgressBar* ProgressBar1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    void QXComboEdit1ButtonClick();
    void Button_okClick();
    void Button_CloseClick();

    bool SheetOpen() const { return m_sheet != nullptr; }
    const sheet::SheetTable* Sheet() const { return m_sheet.get(); }

private:
    void CloseSheet();
    void ShowSheet();

    TQXQuery& m_target;
    QString m_regionId;
    std::unique_ptr<sheet::SheetTable> m_sheet;
    int m_rowCounter = 0;
};
