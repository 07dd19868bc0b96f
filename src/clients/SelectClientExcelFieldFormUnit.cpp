#include "SelectClientExcelFieldFormUnit.h"

#include "core/QXFun.h"
#include "framework/forms/QXBaseFormUnit.h"

#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/EngineError.h"
#include "platform/db/Statement.h"
#include "platform/sheet/SheetReader.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

QList<TImportPair> ReadImportMapping(const QString& databaseName) {
    db::DataSet mapping;
    mapping.SetDatabaseName(databaseName);
    mapping.SetSQLText(QStringLiteral("SELECT * FROM QX_INTO_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    mapping.Open();
    QList<TImportPair> pairs;
    for (mapping.First(); !mapping.Eof(); mapping.Next())
        pairs.append({mapping.FieldByName(QStringLiteral("TABLE_FIELD_NAME"))->AsString(),
                      mapping.FieldByName(QStringLiteral("EXCEL_FIELD_NAME"))->AsString()});
    return pairs;
}

void StoreImportMapping(const QString& databaseName, const QList<TImportPair>& pairs) {
    db::Database* database = &db::Database::Require(databaseName);
    db::Transaction t(*database);
    db::Statement statement;
    try {
        statement.Exec(*database, QStringLiteral("DELETE FROM QX_INTO_CLIENT_FIELD_TABLE  "), {});
    } catch (const db::EDBEngineError&) {
        throw EDatabaseError(QStringLiteral("旧的要导入的字段设置删除过程发生错误"));
    }
    for (int i = 0; i < pairs.size(); ++i)
        statement.Exec(*database,
                       QStringLiteral("INSERT INTO QX_INTO_CLIENT_FIELD_TABLE (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, "
                                      "FIELD_ORDER) VALUES (?, ?, ?)"),
                       {pairs[i].TableField, pairs[i].ExcelField, i});
    statement.Finalize();
    t.commit();
}

TSelectClientExcelFieldForm::TSelectClientExcelFieldForm(QWidget* parent, const QString& databaseName,
                                                         const sheet::SheetTable& sheet)
    : TClientDialog(parent, QStringLiteral("SelectClientExcelFieldForm"), QStringLiteral("EXCEL导入字段设置窗口"), 452, 380,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_databaseName(databaseName),
      m_sheet(sheet) {
    AddLabel(QStringLiteral("EXCEL字段"), 16, 10);
    AddLabel(QStringLiteral("客户字段"), 246, 10);
    ComboBox_Excel = new QComboBox(this);
    ComboBox_Excel->setObjectName(QStringLiteral("ComboBox_Excel"));
    ComboBox_Excel->setGeometry(16, 28, 170, 22);
    ComboBox_Client = new QComboBox(this);
    ComboBox_Client->setObjectName(QStringLiteral("ComboBox_Client"));
    ComboBox_Client->setGeometry(246, 28, 170, 22);
    Button_Add = AddButton(QStringLiteral("Button_Add"), QStringLiteral(">>"), QRect(196, 28, 40, 22));
    Button_Add->setToolTip(QStringLiteral("增加导入字段"));
    Button_Delete = AddButton(QStringLiteral("Button_Delete"), QStringLiteral("<<"), QRect(196, 58, 40, 22));
    Button_Delete->setToolTip(QStringLiteral("删除导入字段"));
    ListBox_Excel = new QListWidget(this);
    ListBox_Excel->setObjectName(QStringLiteral("ListBox_Excel"));
    ListBox_Excel->setGeometry(16, 58, 170, 220);
    ListBox_Client = new QListWidget(this);
    ListBox_Client->setObjectName(QStringLiteral("ListBox_Client"));
    ListBox_Client->setGeometry(246, 58, 170, 220);
    AddLabel(QStringLiteral("注意: 客户的日期字段只能导入Excel 里的日期资料,数据字段只能导入Excel 里"), 16, 288);
    AddLabel(QStringLiteral("的数据资料,字符字段可以导入任意类型的资料,包括日期和数据资料。"), 16, 306);
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), QRect(120, 336, 75, 25));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(246, 336, 75, 25));
    SetEscButton(Button_Close);
    ConnectHandlers<TSelectClientExcelFieldForm, QPushButton>(
        this, &QPushButton::clicked,
        {{Button_Add, &TSelectClientExcelFieldForm::Button_AddClick},
         {Button_Delete, &TSelectClientExcelFieldForm::Button_DeleteClick},
         {Button_ok, &TSelectClientExcelFieldForm::Button_okClick},
         {Button_Close, &TSelectClientExcelFieldForm::Button_CloseClick}});
    // A pair is selected as one: each list follows the other.
    connect(ListBox_Excel, &QListWidget::currentRowChanged, ListBox_Client, [this](int row) { ListBox_Client->setCurrentRow(row); });
    connect(ListBox_Client, &QListWidget::currentRowChanged, ListBox_Excel, [this](int row) { ListBox_Excel->setCurrentRow(row); });
}

void TSelectClientExcelFieldForm::FormShow() {
    ComboBox_Client->clear();
    ComboBox_Excel->clear();
    ListBox_Excel->clear();
    ListBox_Client->clear();
    m_columns.clear();
    db::DataSet fields;
    fields.SetDatabaseName(m_databaseName);
    fields.SetSQLText(QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    fields.Open();
    for (fields.First(); !fields.Eof(); fields.Next()) {
        const QString column = fields.FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
        if (column == QLatin1String("CLIENT_REGION_NAME")) continue;
        const QString caption = fields.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME"))->AsString();
        m_columns.append({caption, column});
        ComboBox_Client->addItem(caption);
    }
    ComboBox_Excel->addItems(m_sheet.Captions());
    for (const TImportPair& pair : ReadImportMapping(m_databaseName)) {
        for (const auto& [caption, column] : m_columns) {
            if (column != pair.TableField) continue;
            ListBox_Excel->addItem(pair.ExcelField);
            ListBox_Client->addItem(caption);
            break;
        }
    }
    ComboBox_Excel->setCurrentIndex(-1);
    ComboBox_Client->setCurrentIndex(-1);
}

void TSelectClientExcelFieldForm::Button_AddClick() {
    if (ComboBox_Excel->count() == 0 || ComboBox_Client->count() == 0) return;
    if (ComboBox_Excel->currentIndex() < 0) {
        QXFun::ShowPrompt(QStringLiteral("必须选择EXCEL导入字段"));
        ComboBox_Excel->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ComboBox_Client->currentIndex() < 0) {
        QXFun::ShowPrompt(QStringLiteral("必须选择客户资料导入字段"));
        ComboBox_Client->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString excel = ComboBox_Excel->currentText();
    const QString client = ComboBox_Client->currentText();
    if (!ListBox_Excel->findItems(excel, Qt::MatchExactly).isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("已有此项EXCEL导入字段"));
        return;
    }
    if (!ListBox_Client->findItems(client, Qt::MatchExactly).isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("已有此项客户资料导入字段"));
        return;
    }
    ListBox_Excel->addItem(excel);
    ListBox_Client->addItem(client);
}

void TSelectClientExcelFieldForm::Button_DeleteClick() {
    const int row = ListBox_Excel->currentRow();
    if (row < 0) return;
    delete ListBox_Excel->takeItem(row);
    delete ListBox_Client->takeItem(row);
}

QList<TImportPair> TSelectClientExcelFieldForm::Pairs() const {
    QList<TImportPair> pairs;
    for (int i = 0; i < ListBox_Excel->count() && i < ListBox_Client->count(); ++i) {
        const QString caption = ListBox_Client->item(i)->text();
        for (const auto& [display, column] : m_columns)
            if (display == caption) {
                pairs.append({column, ListBox_Excel->item(i)->text()});
                break;
            }
    }
    return pairs;
}

void TSelectClientExcelFieldForm::Button_okClick() {
    if (ListBox_Excel->count() == 0) {
        QXFun::ShowPrompt(QStringLiteral("没有设置要导入的字段"));
        return;
    }
    try {
        StoreImportMapping(m_databaseName, Pairs());
    } catch (const db::EDBEngineError& e) {
        QXFun::ShowError(e.Message());
        return;
    } catch (const EDatabaseError& e) {
        QXFun::ShowPrompt(e.Message());
        return;
    }
    done(QDialog::Accepted);
}

void TSelectClientExcelFieldForm::Button_CloseClick() { done(QDialog::Rejected); }
