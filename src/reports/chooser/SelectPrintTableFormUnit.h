#pragma once

#include "PrintTableRequest.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/forms/FormUnit.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TCreportForm;
class TDatasetToExcel;
class TQXExcel;
class TReportRunTime;

// "打印报表选择窗口": the templates of one calling window, at most eight in
// PRINT_TYPE order, each radio item holding its row's PRINT_ID. Printing,
// preview, edit and delete act on the chosen item's row, found again by
// that id, so two equal titles never stand for each other. Print and
// preview fill the run-time from the calling window's datasets and put its
// query back on its record afterwards.
class TSelectPrintTableForm : public TForm {
    Q_OBJECT
public:
    static constexpr int kMaxListed = 8;
    static constexpr int kMaxTemplates = 7;

    explicit TSelectPrintTableForm(QWidget* owner = nullptr);
    ~TSelectPrintTableForm() override;

    // Set by the caller before showing.
    TPrintTableRequest Request;

    // Loads the template of the row the list query stands on into the
    // run-time; false (after its prompt) when it cannot.
    bool LoadTemplate(bool forPreview);
    // Refills the radio group from the list query; the first item chosen.
    void FillList();
    // Puts the list query, read again, on the row of the template; false
    // when it is gone.
    bool LocateTemplate(const QString& printId);
    // The chosen item's PRINT_ID; empty when none is chosen.
    QString SelectedPrintId() const;
    // Called with the designer before it is shown (tests look at it there).
    std::function<void(TCreportForm&)> OnDesigner;

    // ---- controls ------------------------------------------------------------
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioItems;
    QCheckBox* CheckBox1;  // 不满整页按整页打印
    QPushButton* Button_Add;
    QPushButton* Button_Edit;
    QPushButton* Button_Delete;
    QPushButton* Button_Preview;
    QPushButton* Button_Print;
    QPushButton* Button_Excel;
    QPushButton* Button_Close;
    TReportRunTime* ReportRunTime1;
    TQXQuery* Query;
    db::UpdateSql* UpdateSQL1;
    TQXDataSource* DS;
    TDatasetToExcel* DatasetToExcel1;
    TQXExcel* QXExcel;

    // ---- handlers ------------------------------------------------------------
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void CheckBox1Click();
    void Button_AddClick();
    void Button_EditClick();
    void Button_DeleteClick();
    void Button_PreviewClick();
    void Button_PrintClick();
    void Button_ExcelClick();
    void Button_CloseClick();

private:
    // The checks print and preview share, the load and the run-time's
    // settings; false when one refused.
    bool PrepareReport(bool forPreview);
    // The prompts of a command on the chosen template ("打印", "预览",
    // "修改", "删除"); true when the list query stands on its row.
    bool RequireChosen(const QString& noRows, const QString& noChoice, const QString& notFound);
    void Reopen();
    void OpenDesigner(const QString& type, const QString& printId);
    QString Current(const char* field) const;

    TCheckDataArray m_checks;
    TEditDataArray m_editRules;
    QList<QRadioButton*> m_items;
};
