/*
 * Lets the user pair captions of a sheet with columns of a record and stores the pairs as the
 * mapping for an import. Showing the form fills the combo boxes from the sheet and the profile,
 * and the two lists from the stored mapping. Adding and deleting then edit the lists, and OK turns
 * the captions shown back into column names and stores them. Row i of one list belongs to row i of
 * the other, so the code that changes one list must change the other at the same row.
 */
#include "SelectExcelFieldFormUnit.h"

#include "core/QXFun.h"
#include "framework/forms/QXBaseFormUnit.h"

#include "platform/Exceptions.h"
#include "platform/db/EngineError.h"
#include "platform/sheet/SheetReader.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

// The profile and the sheet are held by reference, so both must outlive the dialog; the database
// name is copied.
TSelectExcelFieldForm::TSelectExcelFieldForm(QWidget* parent, const TSheetImportProfile& profile,
                                             const QString& databaseName, const sheet::SheetTable& sheet)
    : TFixedDialog(parent, QStringLiteral("Select%1ExcelFieldForm").arg(profile.FormWord),
                   QStringLiteral("EXCEL导入字段设置窗口"), 452, 380,
                   Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_profile(profile),
      m_databaseName(databaseName),
      m_sheet(sheet) {
    AddLabel(QStringLiteral("EXCEL字段"), 16, 10);
    AddLabel(m_profile.Word + QStringLiteral("字段"), 246, 10);
    ComboBox_Excel = new QComboBox(this);
    ComboBox_Excel->setObjectName(QStringLiteral("ComboBox_Excel"));
    ComboBox_Excel->setGeometry(16, 28, 170, 22);
    ComboBox_Field = new QComboBox(this);
    ComboBox_Field->setObjectName(QStringLiteral("ComboBox_Field"));
    ComboBox_Field->setGeometry(246, 28, 170, 22);
    Button_Add = AddButton(QStringLiteral("Button_Add"), QStringLiteral(">>"), QRect(196, 28, 40, 22));
    Button_Add->setToolTip(QStringLiteral("增加导入字段"));
    Button_Delete = AddButton(QStringLiteral("Button_Delete"), QStringLiteral("<<"), QRect(196, 58, 40, 22));
    Button_Delete->setToolTip(QStringLiteral("删除导入字段"));
    ListBox_Excel = new QListWidget(this);
    ListBox_Excel->setObjectName(QStringLiteral("ListBox_Excel"));
    ListBox_Excel->setGeometry(16, 58, 170, 220);
    ListBox_Field = new QListWidget(this);
    ListBox_Field->setObjectName(QStringLiteral("ListBox_Field"));
    ListBox_Field->setGeometry(246, 58, 170, 220);
    AddLabel(QStringLiteral("注意: %1的日期字段只能导入Excel 里的日期资料,数据字段只能导入Excel 里").arg(m_profile.Word), 16, 288);
    AddLabel(QStringLiteral("的数据资料,字符字段可以导入任意类型的资料,包括日期和数据资料。"), 16, 306);
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), QRect(120, 336, 75, 25));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(246, 336, 75, 25));
    SetEscButton(Button_Close);
    ConnectHandlers<TSelectExcelFieldForm, QPushButton>(this, &QPushButton::clicked,
                                                        {{Button_Add, &TSelectExcelFieldForm::Button_AddClick},
                                                         {Button_Delete, &TSelectExcelFieldForm::Button_DeleteClick},
                                                         {Button_ok, &TSelectExcelFieldForm::Button_okClick},
                                                         {Button_Close, &TSelectExcelFieldForm::Button_CloseClick}});
    // A pair is selected as one: each list follows the other.
    connect(ListBox_Excel, &QListWidget::currentRowChanged, ListBox_Field, [this](int row) { ListBox_Field->setCurrentRow(row); });
    // The two connections do not chase each other, because setting the row that is already current
    // emits nothing. Choosing row 2 here sets row 2 in the other list, whose signal sets row 2
    // here again and ends there.
    connect(ListBox_Field, &QListWidget::currentRowChanged, ListBox_Excel, [this](int row) { ListBox_Excel->setCurrentRow(row); });
}

// Clears before filling, so a repeated show does not double the entries. The columns are fetched
// before the mapping is read, since the stored column names are turned into captions through them.
void TSelectExcelFieldForm::FormShow() {
    ComboBox_Field->clear();
    ComboBox_Excel->clear();
    ListBox_Excel->clear();
    ListBox_Field->clear();
    m_columns = m_profile.Columns(m_databaseName);
    for (const auto& column : m_columns) ComboBox_Field->addItem(column.first);
    ComboBox_Excel->addItems(m_sheet.Captions());
    // A stored pair of a column not offered is passed over.
    for (const TImportPair& pair : SheetImport::ReadMapping(m_databaseName, m_profile)) {
        // The mapping stores column names while the list shows captions. The first match adds one
        // row to both lists and stops, which keeps them the same length.
        for (const auto& [caption, column] : m_columns) {
            if (column != pair.TableField) continue;
            ListBox_Excel->addItem(pair.ExcelField);
            ListBox_Field->addItem(caption);
            break;
        }
    }
    // A combo box selects its first item when filled, so the choice is taken back here; the add
    // button can then tell that nothing was chosen.
    ComboBox_Excel->setCurrentIndex(-1);
    ComboBox_Field->setCurrentIndex(-1);
}

void TSelectExcelFieldForm::Button_AddClick() {
    if (ComboBox_Excel->count() == 0 || ComboBox_Field->count() == 0) return;
    if (ComboBox_Excel->currentIndex() < 0) {
        QXFun::ShowPrompt(QStringLiteral("必须选择EXCEL导入字段"));
        ComboBox_Excel->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ComboBox_Field->currentIndex() < 0) {
        QXFun::ShowPrompt(QStringLiteral("必须选择%1导入字段").arg(m_profile.Records()));
        ComboBox_Field->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString excel = ComboBox_Excel->currentText();
    const QString field = ComboBox_Field->currentText();
    // One sheet column may feed several record columns unless the profile forbids it. With the
    // flag off, a caption can be listed twice against two different fields.
    if (m_profile.SheetColumnOnce && !ListBox_Excel->findItems(excel, Qt::MatchExactly).isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("已有此项EXCEL导入字段"));
        ComboBox_Excel->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A record column is taken once whatever the profile says, so it never gets two sources from
    // this button.
    if (!ListBox_Field->findItems(field, Qt::MatchExactly).isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("已有此项%1导入字段").arg(m_profile.Records()));
        ComboBox_Field->setFocus(Qt::OtherFocusReason);
        return;
    }
    ListBox_Excel->addItem(excel);
    ListBox_Field->addItem(field);
}

void TSelectExcelFieldForm::Button_DeleteClick() {
    // The row is read once and used for both lists, because taking an item can move the current
    // row, and the connected lists pass that move on to each other.
    const int row = ListBox_Excel->currentRow();
    if (row < 0) return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListBox_Excel->takeItem(row);
    delete ListBox_Field->takeItem(row);
}

// Translates each field caption back to its column name through the columns fetched at the last
// show. A caption with no such column is left out, and an empty list gives no pairs.
QList<TImportPair> TSelectExcelFieldForm::Pairs() const {
    QList<TImportPair> pairs;
    for (int i = 0; i < ListBox_Excel->count() && i < ListBox_Field->count(); ++i) {
        const QString caption = ListBox_Field->item(i)->text();
        for (const auto& [display, column] : m_columns)
            if (display == caption) {
                pairs.append({column, ListBox_Excel->item(i)->text()});
                break;
            }
    }
    return pairs;
}

void TSelectExcelFieldForm::Button_okClick() {
    if (ListBox_Excel->count() == 0) {
        QXFun::ShowPrompt(QStringLiteral("没有设置要导入的字段"));
        return;
    }
    try {
        // If storing fails, the dialog stays open with its lists untouched, so the user can try
        // again. Handlers are tried in order, so an engine error reaches the error box first.
        SheetImport::StoreMapping(m_databaseName, m_profile, Pairs());
    } catch (const db::EDBEngineError& e) {
        QXFun::ShowError(e.Message());
        return;
    } catch (const EDatabaseError& e) {
        QXFun::ShowPrompt(e.Message());
        return;
    }
    // Accepted is reported only once the mapping is stored; the import window reads it back from
    // the database after that.
    done(QDialog::Accepted);
}

void TSelectExcelFieldForm::Button_CloseClick() { done(QDialog::Rejected); }
