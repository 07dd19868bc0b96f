#pragma once

#include "CatalogueTestSupport.h"

#include "catalogue/CatalogueListFormUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The product catalogue over a small type tree: 电脑整机 (A) with 台式电脑
// (A1) and its 商用台式机 (A11) below it, 打印设备 (B) a leaf. The user holds
// every right on the product list (program 2 of group 3) unless a test
// takes one away.
class ProductTest : public CatalogueTest {
protected:
    ProductTest() {
        Exec("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
             "('0001', 3, 2, '是', '是', '是', '是', '是', '是', '是')");
        QDir(t.Root()).mkpath("DataFile");
    }
    ~ProductTest() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Types() {
        const TTypeProfile& p = TypeProfiles::Endproduct();
        AddType(p, "A", "G001", "电脑整机", 1);
        AddType(p, "A1", "A", "台式电脑", 1);
        AddType(p, "A11", "A1", "商用台式机", 1);
        AddType(p, "B", "G001", "打印设备", 2);
    }
    void SetRight(const char* column, bool on) {
        Exec(QString("UPDATE SYS_RIGHT_TABLE SET %1 = ? WHERE PROGRAM_ID = 2 AND COMPOSE_ID = 3")
                 .arg(QLatin1String(column)),
             {on ? "是" : "否"});
    }
    void Product(const QString& id, const QString& type, const QString& name, const QVariant& stock = QVariant(),
                 const QVariant& cost = QVariant(), const QVariant& sell = QVariant()) {
        Exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, "
             "ENDPRODUCT_STORE_NUMBER, COST_PRICE, SELL_PRICE) VALUES (?, ?, ?, ?, ?, ?)",
             {id, type, name, stock, cost, sell});
    }
    void Sale(const QString& id, const QString& client, const QString& type, const QString& name) {
        Exec("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME) "
             "VALUES (?, ?, ?, ?)",
             {id, client, type, name});
    }
    TEndProductForm* Open() {
        form.reset(TForm::Create<TEndProductForm>());
        form->show();
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form.get());
        return form.get();
    }
    void Select(const QString& id) {
        for (const char* open : {"A", "A1"})
            if (QTreeWidgetItem* n = FindNode(form->QXTreeView, open)) n->setExpanded(true);
        SelectNode(form->QXTreeView, id);
    }
    QStringList Listed(const char* column = "ENDPRODUCT_NAME") {
        return ColumnValues(form->Query, QString::fromLatin1(column));
    }
    QString Store() const { return QDir(t.Root()).filePath("DataFile"); }
    void WriteStored(const QString& id) {
        QFile f(QDir(Store()).filePath(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stored");
    }

    std::unique_ptr<TEndProductForm> form;
};
