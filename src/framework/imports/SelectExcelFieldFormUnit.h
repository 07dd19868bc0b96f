#pragma once

#include "SheetImportUnit.h"

#include "framework/search/FixedDialogUnit.h"

class QComboBox;
class QListWidget;

// "EXCEL导入字段设置窗口": pairs sheet captions with the record columns the
// profile offers; on OK the pairs replace the stored mapping.
class TSelectExcelFieldForm : public TFixedDialog {
    Q_OBJECT
public:
    TSelectExcelFieldForm(QWidget* parent, const TSheetImportProfile& profile, const QString& databaseName,
                          const sheet::SheetTable& sheet);

    QComboBox* ComboBox_Excel;  // "EXCEL字段"
    QComboBox* ComboBox_Field;  // the record's columns, "客户字段" or "产品字段"
    QListWidget* ListBox_Excel;
    QListWidget* ListBox_Field;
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
    const TSheetImportProfile& m_profile;
    QString m_databaseName;
    const sheet::SheetTable& m_sheet;
    // Caption -> column of the columns offered.
    QList<TImportColumn> m_columns;
};
