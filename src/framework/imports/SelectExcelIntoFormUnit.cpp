/*
 * Picks an Excel file, previews its first sheet and imports its rows into the target query.
 * Choosing a file replaces the held sheet and shows it in a grid through a read-only model; the
 * start button then runs the field dialog, asks for a confirmation and hands the sheet and the
 * stored mapping to the import. The model and the field dialog refer to the sheet without owning
 * it, so the sheet must be released after them.
 */
#include "SelectExcelIntoFormUnit.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/search/ErrorMsgUnit.h"

#include "platform/Exceptions.h"

#include <QAbstractTableModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

// The sheet as the grid shows it: captions as headers, texts as cells.
class SheetModel : public QAbstractTableModel {
public:
    // Keeps a reference to the sheet and copies nothing, so the model must be gone before the
    // sheet is freed.
    SheetModel(const sheet::SheetTable& sheet, QObject* parent) : QAbstractTableModel(parent), m_sheet(sheet) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A table has no child rows, so a valid parent gets 0; only the root reports the sheet's
        // size.
        return parent.isValid() ? 0 : m_sheet.RowCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_sheet.ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
        return m_sheet.Text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return QVariant();
        // Row headers count from 1, so section 0 shows 1. A section beyond the captions gets an
        // empty text.
        return orientation == Qt::Horizontal ? QVariant(m_sheet.Captions().value(section)) : QVariant(section + 1);
    }

private:
    const sheet::SheetTable& m_sheet;
};

}  // namespace

TSelectExcelIntoForm::TSelectExcelIntoForm(QWidget* parent, const TSheetImportProfile& profile, TQXQuery& target,
                                           const QString& ownerId)
    : TFixedDialog(parent, QStringLiteral("Select%1ExcelIntoForm").arg(profile.FormWord),
                   QStringLiteral("%1从Excel文件导入窗口").arg(profile.Records()), 640, 460,
                   Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_profile(profile),
      m_target(target),
      m_ownerId(ownerId) {
    // Both words go in with one call, which fills each place of %1 and %2 at once, so a marker
    // inside the first word would not be replaced by the second.
    auto* label = new QLabel(QStringLiteral("选择记录%1的Excel文件(为防止导入错误或重复的%1，建议先将%1导入到"
                                            "一个没%1的%2里，然后再移动到选择的%2)")
                                 .arg(m_profile.Records(), m_profile.OwnerWord),
                             this);
    label->setWordWrap(true);
    label->setGeometry(12, 8, 616, 32);
    QXComboEdit1 = new QLineEdit(this);
    QXComboEdit1->setObjectName(QStringLiteral("QXComboEdit1"));
    QXComboEdit1->setReadOnly(true);
    QXComboEdit1->setGeometry(12, 44, 592, 22);
    QXComboEdit1Button = new QToolButton(this);
    QXComboEdit1Button->setObjectName(QStringLiteral("QXComboEdit1Button"));
    QXComboEdit1Button->setText(QStringLiteral("..."));
    QXComboEdit1Button->setGeometry(606, 44, 22, 22);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setGeometry(12, 72, 616, 304);
    // The two grids share one rectangle. This one stays hidden until a sheet is read, and the
    // empty one stands in its place.
    DBGrid1->hide();
    QXDBGrid1 = new QTableView(this);
    QXDBGrid1->setObjectName(QStringLiteral("QXDBGrid1"));
    QXDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QXDBGrid1->setGeometry(12, 72, 616, 304);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(12, 384, 616, 18);
    ProgressBar1->setValue(0);
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("开始导入"), QRect(196, 416, 90, 28));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(354, 416, 90, 28));
    SetEscButton(Button_Close);
    ConnectHandlers<TSelectExcelIntoForm, QPushButton>(
        this, &QPushButton::clicked,
        {{Button_ok, &TSelectExcelIntoForm::Button_okClick}, {Button_Close, &TSelectExcelIntoForm::Button_CloseClick}});
    connect(QXComboEdit1Button, &QToolButton::clicked, this,
            [this] { RunGuarded(this, [this] { QXComboEdit1ButtonClick(); }); });
}

// The grid is a child widget and is destroyed after the members, so its model would outlive the
// sheet it refers to. Closing here removes the model first.
TSelectExcelIntoForm::~TSelectExcelIntoForm() { CloseSheet(); }

void TSelectExcelIntoForm::FormShow() {
    // Gives the placeholder an empty model of 0 rows and 0 columns. The test keeps a repeated show
    // from adding another one.
    if (!QXDBGrid1->model()) QXDBGrid1->setModel(new QStandardItemModel(0, 0, QXDBGrid1));
}

// Needs an open sheet, as the pointer is dereferenced and the dialog keeps the reference; the
// start button checks this before calling.
std::unique_ptr<TSelectExcelFieldForm> TSelectExcelIntoForm::NewFieldForm() {
    return std::make_unique<TSelectExcelFieldForm>(this, m_profile, m_target.DatabaseName(), *m_sheet);
}

// The order matters: the view lets go of the model, the model is deleted, and then the sheet it
// refers to is freed. setModel does not delete the old model, hence the explicit delete. With
// nothing open, the calls do nothing harmful, so it may be called at any time.
void TSelectExcelIntoForm::CloseSheet() {
    QAbstractItemModel* old = DBGrid1->model();
    DBGrid1->setModel(nullptr);
    delete old;
    m_sheet.reset();
}

void TSelectExcelIntoForm::ShowSheet() {
    DBGrid1->setModel(new SheetModel(*m_sheet, DBGrid1));
    // Columns get equal widths of 15 average characters; at 7 pixels a character that is 105
    // pixels.
    const int width = DBGrid1->fontMetrics().averageCharWidth() * 15;
    for (int c = 0; c < m_sheet->ColumnCount(); ++c) DBGrid1->setColumnWidth(c, width);
    QXDBGrid1->hide();
    DBGrid1->show();
    DBGrid1->raise();
}

void TSelectExcelIntoForm::ShowPlaceholder() {
    DBGrid1->hide();
    QXDBGrid1->show();
    QXDBGrid1->raise();
}

void TSelectExcelIntoForm::QXComboEdit1ButtonClick() {
    TFileChoice choice;
    choice.Owner = this;
    // Both imports keep the title the client import was drawn with.
    choice.Caption = QStringLiteral("选择记录客户资料的Excel文件");
    choice.Filter = QStringLiteral("Excel (*.doc *.xls *.docx *.xlsx)");
    const QString path = ChooseFile(choice);
    // A cancelled choice returns before anything is closed, so the sheet opened earlier stays in
    // use.
    if (path.isEmpty()) return;
    CloseSheet();
    QXComboEdit1->setText(path);
    try {
        // The old sheet is already closed, so a refused file leaves none held. Its path still
        // stands in the edit, and the start button then answers that no file is open.
        m_sheet = std::make_unique<sheet::SheetTable>(sheet::ReadFirstSheet(path));
    } catch (const sheet::ESheetRefused& e) {
        ShowPlaceholder();
        QXFun::ShowPrompt(sheet::OpenErrorPrompt(path, e.Message()));
        QXComboEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    ShowSheet();
    // With a minimum and a maximum of 0 a progress bar shows a busy animation, so an empty sheet
    // gets 1 instead.
    ProgressBar1->setMaximum(std::max(1, m_sheet->RowCount()));
}

void TSelectExcelIntoForm::Button_okClick() {
    const auto refuse = [this](const QString& prompt) {
        QXFun::ShowPrompt(prompt);
        QXComboEdit1->setFocus(Qt::OtherFocusReason);
    };
    // The checks run from path to sheet to rows, because the row count can be asked only of a
    // sheet that is open.
    if (QXComboEdit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("必须选择要导入%1的Excel文件").arg(m_profile.Records()));
    if (!m_sheet) return refuse(QStringLiteral("没有打开Excel文件"));
    if (m_sheet->RowCount() == 0) return refuse(QStringLiteral("Excel文件里没有%1").arg(m_profile.Records()));
    {
        // The inner block destroys the field dialog before the confirmation is asked.
        std::unique_ptr<TSelectExcelFieldForm> mapping = NewFieldForm();
        if (mapping->exec() != QDialog::Accepted) {
            done(QDialog::Accepted);
            return;
        }
    }
    // Answering no keeps this window open; the mapping confirmed in the field dialog is already
    // stored by then.
    if (!QXFun::AskYesNo(QStringLiteral("是否开始导入"))) return;
    ProgressBar1->setMaximum(std::max(1, m_sheet->RowCount()));
    TSheetImportResult result;
    try {
        // The mapping is read back from the database, not taken from the dialog, so the import
        // uses what the confirm stored. The callback moves the bar to the row number it is given.
        result = SheetImport::ImportRows(m_profile, *m_sheet, SheetImport::ReadMapping(m_target.DatabaseName(), m_profile),
                                         m_target, m_ownerId, [this](int row) { ProgressBar1->setValue(row); });
    } catch (const Exception& e) {
        // After a failure the bar goes back to 0 and the window stays open with the sheet still
        // held, so the import can be started again.
        ProgressBar1->setValue(0);
        QXFun::ShowError(QStringLiteral("%1导入过程发生错误，没有导入任何%1").arg(m_profile.Records()) + QStringLiteral("\r\n") +
                         e.Message());
        return;
    }
    ProgressBar1->setValue(0);
    // The rows are committed before the log shows.
    if (!result.Log.isEmpty()) {
        // The log is modal, so the completion prompt waits until the user has closed it.
        TErrorMsgForm log(this);
        for (const QString& line : result.Log) log.Memo1->appendPlainText(line);
        log.exec();
    }
    QXFun::ShowPrompt(QStringLiteral("%1导入完成").arg(m_profile.Records()));
    done(QDialog::Accepted);
}

void TSelectExcelIntoForm::Button_CloseClick() { done(QDialog::Rejected); }
