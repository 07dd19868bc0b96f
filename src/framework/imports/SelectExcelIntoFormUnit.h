#pragma once

#include "SelectExcelFieldFormUnit.h"
#include "SheetImportUnit.h"

#include "framework/search/FixedDialogUnit.h"

#include "platform/sheet/SheetReader.h"

#include <memory>

class QLineEdit;
class QProgressBar;
class QTableView;
class QToolButton;
class TQXQuery;

// The import window ("客户资料从Excel文件导入窗口", "产品资料从Excel文件导入窗口"):
// chooses a sheet, shows it, and imports its rows into the owner (a region,
// a type) through the mapping dialog, appending them to the target query.
class TSelectExcelIntoForm : public TFixedDialog {
    Q_OBJECT
public:
    TSelectExcelIntoForm(QWidget* parent, const TSheetImportProfile& profile, TQXQuery& target, const QString& ownerId);
    ~TSelectExcelIntoForm() override;

    QLineEdit* QXComboEdit1;
    QToolButton* QXComboEdit1Button;
    QTableView* DBGrid1;    // the sheet
    QTableView* QXDBGrid1;  // the placeholder while no sheet is open
    QProgressBar* ProgressBar1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // The placeholder: an empty grid.
    void FormShow() override;
    void QXComboEdit1ButtonClick();
    void Button_okClick();
    void Button_CloseClick();

    bool SheetOpen() const { return m_sheet != nullptr; }
    const sheet::SheetTable* Sheet() const { return m_sheet.get(); }

protected:
    // The mapping dialog shown before an import.
    virtual std::unique_ptr<TSelectExcelFieldForm> NewFieldForm();
    TQXQuery& Target() { return m_target; }

private:
    void CloseSheet();
    void ShowSheet();
    void ShowPlaceholder();

    const TSheetImportProfile& m_profile;
    TQXQuery& m_target;
    QString m_ownerId;
    std::unique_ptr<sheet::SheetTable> m_sheet;
};
