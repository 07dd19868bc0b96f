#pragma once

#include "ClientDialogUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;

namespace sheet {
class SheetTable;
}

// One stored pair of the import mapping: a client column and the sheet
// caption that feeds it.
struct TImportPair {
    QString TableField;
    QString ExcelField;
};

// The stored mapping, in FIELD_ORDER.
QList<TImportPair> ReadImportMapping(const QString& databaseName);
// Replaces the stored mapping in one transaction: a failure leaves the old
// one and throws (EDatabaseError whose message is the prompt when the old
// rows could not be deleted).
void StoreImportMapping(const QString& databaseName, const QList<TImportPair>& pairs);

// "EXCEL导入字段设置窗口": pairs sheet captions with client columns; on OK
// the pairs replace the stored mapping.
class TSelectClientExcelFieldForm : public TClientDialog {
    Q_OBJECT
public:
    TSelectClientExcelFieldForm(QWidget* parent, const QString& databaseName, const sheet::SheetTable& sheet);

    QComboBox* ComboBox_Excel;   // "EXCEL字段"
    QComboBox* ComboBox_Client;  // "客户字段"
    QListWidget* ListBox_Excel;
    QListWidget* ListBox_Client;
    QPushButton* Button_Add;
    QPushButton* Button_Delete;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    void Button_AddClick();
    void Button_DeleteClick();
    void Button_okClick();
    void Button_CloseClick();

    // The pairs in the lists, as the confirm stores them.
    QList<TImportPair> Pairs() const;

private:
    QString m_databaseName;
    const sheet::SheetTable& m_sheet;
    // Display name -> FIELD_NAME of the client columns offered.
    QList<QPair<QString, QString>> m_columns;
};
