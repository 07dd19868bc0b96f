/*
 * Lets the user pick one of a window's report templates and print, preview, edit, delete or
 * export. ShowPrintTableChooser puts the request into a modal form; FormShow turns it into
 * set-data lines and opens the list query, whose rows FillList shows as radio buttons. Print,
 * preview, edit and delete first call RequireChosen, which reads the query again and leaves it on
 * the chosen row, so that Current() then speaks of that row. PrepareReport loads the template into
 * ReportRunTime1 for printing and preview. Adding and editing go to the designer, after which the
 * list is built anew.
 */
#include "SelectPrintTableFormUnit.h"

#include "reports/runtime/DatasetToExcelUnit.h"
#include "reports/preview/ReportPrintingUnit.h"
#include "reports/runtime/ReportRunTimeUnit.h"
#include "reports/store/SavePrintTableEditFormUnit.h"
#include "reports/store/TemplateStoreUnit.h"
#include "reports/designer/creport.h"

#include "core/DMUnit.h"
#include "core/QXExcelUnit.h"
#include "core/QXFun.h"
#include "core/SettingTablesUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/forms/FormServicesUnit.h"
#include "framework/forms/QXBaseFormUnit.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include <memory>

namespace {

// Each radio button carries its template's id under this property, so a choice is read back by id
// and not by caption.
const char* const kPrintIdProperty = "PRINT_ID";
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 28;
// The top of the lower button row, shared by the constructor and by FormShow, which moves the
// close button along it.
constexpr int kSecondRow = 230;

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, kButtonWidth, kButtonHeight);
    return b;
}

// The worksheet columns as the spreadsheet export takes them.
TFieldsDataArray ExportColumns(const TExcelFieldArray& columns) {
    TFieldsDataArray out(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        out[i].FieldName = columns[i].FieldName;
        out[i].DisplayName = columns[i].Title;
    }
    return out;
}

// Empty until SetPrintTableChooser fills it; while it is empty the real window is shown.
TPrintTableChooser& Chooser() {
    static TPrintTableChooser chooser;
    return chooser;
}

}  // namespace

// ---- the call ------------------------------------------------------------------

db::DataSet* TPrintTableRequest::DataSetNamed(const QString& name) const {
    // The first match wins. Only the name asked for is trimmed, so " clientform.query " finds
    // "ClientForm.Query". The pairs hold guarded pointers: a dataset destroyed in the meantime
    // comes back as nullptr, just like an unknown name.
    for (const auto& [n, ds] : DataSets)
        if (n.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return ds;
    return nullptr;
}

TPrintFieldsArray PrintFieldsArray(const QList<TPrintFields>& fields) {
    TPrintFieldsArray a(static_cast<int>(fields.size()));
    for (int i = 0; i < a.size(); ++i) a[i] = fields[i];
    return a;
}

TPrintTableRequest ListPrintRequest(const QString& printIndex, const QString& masterDataSet, db::DataSet* query) {
    TPrintTableRequest r;
    r.PrintIndex = printIndex;
    r.NewTemplateType = 1;
    r.MasterDataSet = masterDataSet;
    r.MasterQuery = query;
    // Everything after the first comma is the key: "M,ClientForm.Query" gives "ClientForm.Query".
    // An argument without a comma gives an empty key.
    r.DataSets = {{masterDataSet.section(QLatin1Char(','), 1), query}};
    r.ExcelEnabled = true;
    r.ExcelDataSet = query;
    return r;
}

void ShowPrintTableChooser(QWidget* caller, const TPrintTableRequest& request) {
    if (Chooser()) {
        Chooser()(caller, request);
        return;
    }
    std::unique_ptr<TSelectPrintTableForm> form(TForm::Create<TSelectPrintTableForm>(caller));
    // The request has to be in place before ShowModal, because FormShow reads it.
    form->Request = request;
    form->ShowModal();
}

TPrintTableChooser SetPrintTableChooser(TPrintTableChooser chooser) {
    TPrintTableChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

// ---- the window ----------------------------------------------------------------

TSelectPrintTableForm::TSelectPrintTableForm(QWidget* owner) : TForm(owner), m_checks(1), m_editRules(2) {
    setObjectName(QStringLiteral("SelectPrintTableForm"));
    setWindowTitle(QStringLiteral("打印报表选择窗口"));
    setWindowFlag(Qt::Dialog);
    setFixedSize(393, 270);
    setKeyPreview(true);
    CentreOnOwner = true;

    RadioGroup1 = new QGroupBox(QStringLiteral("报表模版"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 4, 377, 160);
    (new QGridLayout(RadioGroup1))->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    RadioItems = new QButtonGroup(this);
    RadioItems->setExclusive(true);
    CheckBox1 = new QCheckBox(QStringLiteral("不满整页按整页打印"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(12, 168, 300, 22);
    Button_Add = Button(this, "Button_Add", "新增报表", 12, 194);
    Button_Edit = Button(this, "Button_Edit", "修改报表", 105, 194);
    Button_Delete = Button(this, "Button_Delete", "删除报表", 198, 194);
    Button_Preview = Button(this, "Button_Preview", "打印预览", 291, 194);
    Button_Print = Button(this, "Button_Print", "打印[F11]", 60, kSecondRow);
    Button_Excel = Button(this, "Button_Excel", "导到Excel", 155, kSecondRow);
    Button_Close = Button(this, "Button_Close", "关闭[F12]", 250, kSecondRow);

    ReportRunTime1 = new TReportRunTime(this);
    ReportRunTime1->setObjectName(QStringLiteral("ReportRunTime1"));
    CreateDataParts(this, Query, UpdateSQL1, DS);
    SetUpTemplateListQuery(Query, UpdateSQL1, m_checks);
    Query->SetSQLText(QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX "
                                     "ORDER BY PRINT_TYPE, PRINT_ID"));
    m_editRules[0] = {QStringLiteral("EDIT_NAME"), QString(), QStringLiteral("-")};
    m_editRules[1] = {QStringLiteral("EDIT_DATE"), QString(), QStringLiteral("-")};
    Query->SetEditData(m_editRules);
    DatasetToExcel1 = new TDatasetToExcel(this);
    DatasetToExcel1->setObjectName(QStringLiteral("DatasetToExcel1"));
    QXExcel = new TQXExcel(this);
    QXExcel->setObjectName(QStringLiteral("QXExcel"));

    ConnectHandlers<TSelectPrintTableForm, QPushButton>(this, &QPushButton::clicked, {
        {Button_Add, &TSelectPrintTableForm::Button_AddClick},
        {Button_Edit, &TSelectPrintTableForm::Button_EditClick},
        {Button_Delete, &TSelectPrintTableForm::Button_DeleteClick},
        {Button_Preview, &TSelectPrintTableForm::Button_PreviewClick},
        {Button_Print, &TSelectPrintTableForm::Button_PrintClick},
        {Button_Excel, &TSelectPrintTableForm::Button_ExcelClick},
        {Button_Close, &TSelectPrintTableForm::Button_CloseClick},
    });
    // clicked is sent for a user's click and not for setChecked(), so showing the stored setting
    // does not write it again.
    ConnectHandlers<TSelectPrintTableForm, QCheckBox>(this, &QCheckBox::clicked, {
        {CheckBox1, &TSelectPrintTableForm::CheckBox1Click},
    });
}

TSelectPrintTableForm::~TSelectPrintTableForm() {
    DoDestroy();
    Query->Close();
}

void TSelectPrintTableForm::FormShow() {
    SetFormImeNameExcept(this, RunContext.ImeName);
    SetupQueryFromRunContext(Query, false);
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    TQXRights rights;
    rights.Add = 1;
    SetupDataSourceRights(DS, rights);

    QStringList& lines = ReportRunTime1->SetData();
    // Emptied first, so that showing the form again does not add the same lines twice.
    lines.clear();
    ReportRunTime1->FreeDataSets();
    ReportRunTime1->SetDefaultDataSet(Request.MasterQuery);
    // "M,ClientForm.Query" becomes the line "SetDataSet(M,ClientForm.Query);". The master line
    // comes before the detail line.
    for (const QString& set : {Request.MasterDataSet, Request.DetailDataSet})
        if (!set.isEmpty()) lines << QStringLiteral("SetDataSet(") + set + QStringLiteral(");");
    // The lines carry names only; this looks them up in the request when the run-time asks for a
    // dataset.
    ReportRunTime1->SetDataSetResolver([this](const QString& name) { return Request.DataSetNamed(name); });

    Button_Excel->setVisible(Request.ExcelEnabled);
    // Without the export button the close button moves into its place, from 250 to 155.
    Button_Close->move(Request.ExcelEnabled ? 250 : 155, kSecondRow);
    QXExcel->SetDataSet(Request.ExcelDataSet);
    QXExcel->SetReportName(Request.ExcelReportName);

    {
        const QSignalBlocker quiet(CheckBox1);
        CheckBox1->setChecked(IsSettingOn(QString::fromUtf8(kWholePagePrintKey)));
    }
    // Without a key the query is not opened, and FillList then only clears the list.
    if (Request.PrintIndex.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有GPRINT_INDEX"));
        FillList();
        return;
    }
    Reopen();
    FillList();
}

void TSelectPrintTableForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_F11 && key != Qt::Key_F12) return;
    PressButtonForKey(key, {{Qt::Key_F11, Button_Print}, {Qt::Key_F12, Button_Close}});
    key = 0;
}

// ---- the list --------------------------------------------------------------------

void TSelectPrintTableForm::Reopen() {
    // Closing comes first, so an empty key leaves the query inactive, a state the other methods
    // test for. The parameter is set before opening, as the WHERE clause needs it.
    Query->CloseQuery();
    if (Request.PrintIndex.isEmpty()) return;
    Query->SetParam(QStringLiteral("PRINT_INDEX"), Request.PrintIndex);
    Query->OpenQuery();
}

// Builds the buttons anew from the open query. The walk moves the query off whatever row it stood
// on, so code that needs the chosen row has to locate it again afterwards.
void TSelectPrintTableForm::FillList() {
    for (QRadioButton* item : std::as_const(m_items)) {
        // The old buttons go before the query is looked at, so a closed query leaves an empty list
        // and no stale choices.
        RadioItems->removeButton(item);
        delete item;
    }
    m_items.clear();
    if (!Query->Active()) return;
    auto* grid = static_cast<QGridLayout*>(RadioGroup1->layout());
    // n is both the button's id in the group and its place: the sixth row has n = 5 and goes to
    // grid row 1, column 1 (5 % 4 and 5 / 4).
    int n = 0;
    for (Query->First(); !Query->Eof() && n < kMaxListed; Query->Next(), ++n) {
        auto* item = new QRadioButton(Current("PRINT_NAME"), RadioGroup1);
        item->setObjectName(QStringLiteral("RadioItem%1").arg(n));
        item->setProperty(kPrintIdProperty, Current("PRINT_ID"));
        RadioItems->addButton(item, n);
        // Two columns of four, filled down.
        grid->addWidget(item, n % 4, n / 4);
        m_items << item;
    }
    // The first template is chosen after every refill; an earlier choice is not kept.
    if (!m_items.isEmpty()) m_items.first()->setChecked(true);
}

// An empty answer means that no button is checked, which RequireChosen reports as no choice.
QString TSelectPrintTableForm::SelectedPrintId() const {
    for (const QRadioButton* item : m_items)
        if (item->isChecked()) return item->property(kPrintIdProperty).toString();
    return QString();
}

// Answers whether the template still has its row and, if so, leaves the query standing on it for
// the calls of Current() that follow.
bool TSelectPrintTableForm::LocateTemplate(const QString& printId) {
    if (printId.isEmpty()) return false;
    // Read again: another seat or the designer's list may have removed it.
    Reopen();
    return Query->Active() && Query->Locate({QStringLiteral("PRINT_ID")}, {printId});
}

// A closed or empty query and an unknown field all give an empty text, so callers can read without
// checks of their own. LoadTemplate, for one, then sees a type that is neither "M" nor "MD" and
// refuses.
QString TSelectPrintTableForm::Current(const char* field) const {
    db::Field* f = Query->Active() && !Query->IsEmpty() ? Query->FindField(QString::fromLatin1(field)) : nullptr;
    return f ? f->AsString() : QString();
}

// Refuses in a fixed order, each case with the caller's own prompt: no rows, no button checked,
// row no longer there. On true the query stands on the chosen row; the callers depend on that and
// must not move it before they have read their fields.
bool TSelectPrintTableForm::RequireChosen(const QString& noRows, const QString& noChoice, const QString& notFound) {
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(noRows);
        return false;
    }
    // The id comes from the buttons, not from the query, whose current row is wherever FillList
    // stopped.
    const QString id = SelectedPrintId();
    if (id.isEmpty()) {
        QXFun::ShowPrompt(noChoice);
        return false;
    }
    if (!LocateTemplate(id)) {
        QXFun::ShowPrompt(notFound);
        // The row is gone, so the buttons are rebuilt from the rows just read.
        FillList();
        return false;
    }
    return true;
}

// ---- loading -----------------------------------------------------------------------

bool TSelectPrintTableForm::LoadTemplate(bool forPreview) {
    Q_UNUSED(forPreview);
    // The type picks the print fields, and they are set before the template is loaded. A type
    // without a list is refused before any file or table is touched.
    const QString type = Current("PRINT_TYPE");
    if (type == QLatin1String("M")) {
        ReportRunTime1->SetPrintFields(Request.PrintFieldsM);
    } else if (type == QLatin1String("MD")) {
        ReportRunTime1->SetPrintFields(Request.PrintFieldsMD);
    } else {
        QXFun::ShowPrompt(QStringLiteral("没有打印字段列表"));
        return false;
    }
    const QString id = Current("PRINT_ID");
    // Once a folder is given the answer is final: a template not found there is not looked for in
    // the table.
    if (!Request.TemplateFolder.isEmpty()) {
        const QString path = TemplateStore::ExistingFile(Request.TemplateFolder, id);
        return !path.isEmpty() && ReportRunTime1->SetReportFile(path);
    }
    if (!Request.TemplateTable.isEmpty()) {
        // OpenFromTable must succeed before the buffer is read; when it fails, && skips the load.
        QBuffer buffer;
        return TemplateStore::OpenFromTable(QString::fromLatin1(kDatabaseName), Request.TemplateTable, id, buffer) &&
               ReportRunTime1->LoadFromStream(buffer, 0);
    }
    QXFun::ShowPrompt(QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件"));
    return false;
}

// The common first half of printing and preview. It stops at the first thing that fails, so the
// title, company name and page options are set only for a template that has been loaded.
bool TSelectPrintTableForm::PrepareReport(bool forPreview) {
    const QString verb = forPreview ? QStringLiteral("预览") : QStringLiteral("打印");
    // The verb fills %1, so a preview without rows prompts "没有报表模版记录,不能预览报表".
    if (!RequireChosen(QStringLiteral("没有报表模版记录,不能%1报表").arg(verb),
                       QStringLiteral("请选择要%1的报表模版").arg(verb),
                       QStringLiteral("没有找到报表模版,不能%1报表").arg(verb)))
        return false;
    // A preview needs an output too, so this check does not look at forPreview.
    if (!ReportPrintDialogs().HasOutput()) {
        QXFun::ShowWarning(QString::fromUtf8(QXFun::kPromptCaption), QStringLiteral("未安装打印机"));
        return false;
    }
    if (!LoadTemplate(forPreview)) return false;
    ReportRunTime1->SetTitle(Current("PRINT_NAME"));
    ReportRunTime1->SetVarValue(QStringLiteral("单位名称"), RunContext.Company);
    ReportRunTime1->SetDefaultDataSet(Request.MasterQuery);
    ReportRunTime1->SetAddSpace(CheckBox1->isChecked());
    return true;
}

namespace {

// The calling window's query back on the record it stood on, whatever the
// report did to it.
class TKeepRecord {
public:
    // Takes a bookmark only from an open dataset with records; otherwise the pointer is cleared
    // and the destructor has nothing to do.
    explicit TKeepRecord(db::DataSet* ds) : m_ds(ds) {
        if (m_ds && m_ds->Active() && !m_ds->IsEmpty()) m_mark = m_ds->GetBookmark();
        else m_ds = nullptr;
    }
    // The report may have closed the dataset, destroyed it or made the bookmark invalid. In each
    // of these cases nothing is moved.
    ~TKeepRecord() {
        if (m_ds && m_ds->Active() && m_ds->BookmarkValid(m_mark)) m_ds->GotoBookmark(m_mark);
    }
    // Not copyable, since a copy would move the dataset back a second time when it goes.
    TKeepRecord(const TKeepRecord&) = delete;
    TKeepRecord& operator=(const TKeepRecord&) = delete;

private:
    QPointer<db::DataSet> m_ds;
    db::DataSet::Bookmark m_mark = 0;
};

}  // namespace

void TSelectPrintTableForm::Button_PrintClick() {
    if (!PrepareReport(false)) return;
    // Has to be a named local: it lives until the handler ends and so puts the record back after
    // printing, also when Print throws. A temporary would be gone before the report starts.
    const TKeepRecord keep(Request.MasterQuery);
    ReportRunTime1->Print(false);
}

void TSelectPrintTableForm::Button_PreviewClick() {
    if (!PrepareReport(true)) return;
    const TKeepRecord keep(Request.MasterQuery);
    ReportRunTime1->PrintPreview(true);
}

// ---- the designer --------------------------------------------------------------------

void TSelectPrintTableForm::OpenDesigner(const QString& type, const QString& printId) {
    // An empty id means a new template. For an existing one the query must already stand on its
    // row, as the name is read through Current().
    const bool adding = printId.isEmpty();
    std::unique_ptr<TCreportForm> designer(TForm::Create<TCreportForm>(this));
    // Any type other than "M" gets the master-detail fields.
    designer->PrintFields = type == QLatin1String("M") ? Request.PrintFieldsM : Request.PrintFieldsMD;
    designer->DatabaseName = QString::fromLatin1(kDatabaseName);
    designer->ListSettings = TTemplateListSettings::FromRunContext();
    designer->PrintType = type;
    designer->TemplateFolder = Request.TemplateFolder;
    designer->TemplateTable = Request.TemplateTable;
    designer->PrintIndex = Request.PrintIndex;
    designer->MasterDataSet = Request.MasterDataSet;
    designer->DetailDataSet = Request.DetailDataSet;
    designer->CompanyName = RunContext.Company;
    // A new master-detail template previews without the window's query.
    designer->MasterQuery = adding && type == QLatin1String("MD") ? nullptr : Request.MasterQuery.data();
    designer->SetDataSetResolver([this](const QString& name) { return Request.DataSetNamed(name); });
    if (!adding) {
        designer->PrintId = printId;
        designer->PrintName = Current("PRINT_NAME");
        // Its prompt has said why.
        if (!designer->ReloadTemplate()) return;
    }
    // The hook gets the designer fully set up but not yet shown.
    if (OnDesigner) OnDesigner(*designer);
    // Runs however ShowModal ends, by an exception too, and before the designer is destroyed,
    // since locals go in reverse order. A template that failed to reload has returned above,
    // without a refill.
    const auto refill = qScopeGuard([this] {
        Reopen();
        FillList();
    });
    designer->ShowModal();
}

void TSelectPrintTableForm::Button_AddClick() {
    if (Request.PrintIndex.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有GPRINT_INDEX"));
        return;
    }
    // Counted in the database and not from the buttons, because other seats may have added
    // templates since the list was read and FillList stops at kMaxListed.
    const int stored = QXFun::GetString(QString::fromLatin1(kDatabaseName),
                                        QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = ?"),
                                        {Request.PrintIndex})
                           .toInt();
    if (stored >= kMaxTemplates) {
        // The prompt spells out the number 7, so its text has to follow a change of kMaxTemplates.
        QXFun::ShowPrompt(QStringLiteral("已有7个报表模版,不能再新增报表模版"));
        return;
    }
    // Only 2 gives "MD"; every other value gives "M".
    OpenDesigner(Request.NewTemplateType == 2 ? QStringLiteral("MD") : QStringLiteral("M"), QString());
}

void TSelectPrintTableForm::Button_EditClick() {
    if (!RequireChosen(QStringLiteral("没有报表模版记录,不能修改报表模版"), QStringLiteral("请选择要修改的报表模版"),
                       QStringLiteral("没有找到报表模版,不能修改报表模版")))
        return;
    const QString type = Current("PRINT_TYPE");
    // The designer is opened only for the two types that have print fields in the request.
    if (type != QLatin1String("M") && type != QLatin1String("MD")) return;
    OpenDesigner(type, Current("PRINT_ID"));
}

void TSelectPrintTableForm::Button_DeleteClick() {
    // A closed query ends here without a word, before RequireChosen would prompt.
    if (!Query->Active()) return;
    if (!RequireChosen(QStringLiteral("没有报表模版记录,不能删除报表模版"), QStringLiteral("请选择要删除的报表模版"),
                       QStringLiteral("没有找到报表模版,不能删除报表模版")))
        return;
    // Only the row goes; its file or stored stream stays where it is.
    Query->DeleteRecord();
    // The buttons are rebuilt from the query as it now stands, without reading it again, so a row
    // that was not deleted would still be listed.
    FillList();
}

// ---- settings, export, close --------------------------------------------------------

void TSelectPrintTableForm::CheckBox1Click() {
    // Stored at once under the key that FormShow reads when the window opens next.
    SetSetting(QString::fromUtf8(kWholePagePrintKey), CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
}

void TSelectPrintTableForm::Button_ExcelClick() {
    const int choice =
        ChooseQueryOf2(QStringLiteral("导出成Excel文件"), QStringLiteral("导出到Excel中"), QStringLiteral("操作选择"));
    // 1 writes a file without going through QXExcel's export, 2 hands the data to QXExcel, and any
    // other answer does nothing.
    if (choice == 1) {
        TFileChoice save;
        save.Kind = TFileChoiceKind::Save;
        save.Owner = this;
        save.Filter = QStringLiteral("Excl文件 (*.XLS)");
        save.Proposed = QXExcel->ReportName();
        QString file = ChooseFile(save);
        if (file.isEmpty()) return;
        // Only a name without a suffix is completed: "list" becomes "list.XLS", while "list.v2"
        // stays as it is.
        if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".XLS");
        // The dataset is the one FormShow gave to QXExcel, so both ways of export take the same
        // rows.
        DatasetToExcel1->SetDataset(QXExcel->DataSet());
        DatasetToExcel1->SetID(Request.ExcelSerial);
        // The footer goes before the header here, while Export below is given the header first.
        // Both are the same type, so the compiler would not notice a swap.
        DatasetToExcel1->SaveToFile(file, Request.ExcelColumns, Request.ExcelFooter, Request.ExcelHeader);
    } else if (choice == 2) {
        QXExcel->SetID(Request.ExcelSerial);
        QXExcel->Export(ExportColumns(Request.ExcelColumns), Request.ExcelHeader, Request.ExcelFooter);
    }
}

void TSelectPrintTableForm::Button_CloseClick() {
    // A modal window is ended through its result, which lets ShowModal return; otherwise it is
    // simply closed.
    if (Modal()) setModalResult(mrCancel);
    else close();
}
