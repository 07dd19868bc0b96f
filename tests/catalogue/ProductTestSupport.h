/*
 * Drives the product and accessory lists in tests, over rows written straight into the test
 * database. A test fills the type tree and the records first, then opens a list, which the fixture
 * owns until its destructor. Modal windows block the code that brings them up, so their answers
 * are queued on a timer beforehand and run inside the modal event loop. Rights live in one table,
 * a row for each program, and have to be in place before a window reads them.
 */
#pragma once

#include "CatalogueTestSupport.h"

#include "catalogue/CatalogueListFormUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreePickerUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

// Runs `step` once the modal window of class T is up (the newest one).
template <class T>
void WhenUp(std::function<void(T*)> step, int triesLeft = 200) {
    // Must be called before the action that brings the window up. The first look comes at 0 ms,
    // later ones every 10 ms, so 200 retries give up after about two seconds with a test failure
    // instead of hanging. The capture is by value, as the caller may have returned by the time the
    // timer fires.
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [=] {
        T* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<T*>(w); f && f->isVisible() && f->Modal()) found = f;
        if (!found) {
            if (triesLeft <= 0) ADD_FAILURE() << "no " << T::staticMetaObject.className();
            else WhenUp<T>(step, triesLeft - 1);
            return;
        }
        step(found);
    });
}

// The move and the batches choose their type through the list's picker:
// it answers with `typeId` once it is up (empty: closed without a choice).
inline void TryPicker(TCatalogueListForm* form, const QString& typeId, int triesLeft) {
    auto* picker = dynamic_cast<TTreePickerForm*>(form->TypePicker());
    ASSERT_TRUE(picker);
    if (!picker->isVisible() || !picker->Modal()) {
        if (triesLeft <= 0) {
            ADD_FAILURE() << "no picker";
            return;
        }
        QTimer::singleShot(10, [=] { TryPicker(form, typeId, triesLeft - 1); });
        return;
    }
    if (typeId.isEmpty()) {
        picker->Button_Close->click();
        return;
    }
    // Parents are expanded before their children, so a nested type such as A11 can be reached. A
    // tree without one of these nodes skips it.
    for (const char* open : {"A", "A1"})
        if (QTreeWidgetItem* n = FindNode(picker->QXTreeView, open)) n->setExpanded(true);
    SelectNode(picker->QXTreeView, typeId);
    picker->Button_ok->click();
}
inline void AnswerPicker(TCatalogueListForm* form, const QString& typeId) {
    // Queue this before triggering the command that shows the picker; the try count of 200 again
    // means about two seconds.
    QTimer::singleShot(0, [=] { TryPicker(form, typeId, 200); });
}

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
    // The windows go while the base fixture's database still exists. Objects they handed to
    // deleteLater are then destroyed at once, as no event loop runs between tests that would do
    // it.
    ~ProductTest() override {
        form.reset();
        adjuncts.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Not called by the constructor, so a test or the demo can build a different tree. G001 is the
    // parent of the top-level types.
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
    // Amounts left out are stored as NULL, not as 0.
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
    TEndProductForm* Open() { return Shown(form); }
    // A fresh list window of the slot's class, shown and active.
    template <class T>
    static T* Shown(std::unique_ptr<T>& slot) {
        // The new window is created before reset destroys the old one, so both exist for a moment.
        // Waiting for activation matters to steps that send keys or check the focus.
        slot.reset(TForm::Create<T>());
        slot->show();
        slot->activateWindow();
        (void)QTest::qWaitForWindowActive(slot.get());
        return slot.get();
    }
    void Select(const QString& id) {
        for (const char* open : {"A", "A1"})
            if (QTreeWidgetItem* n = FindNode(form->QXTreeView, open)) n->setExpanded(true);
        SelectNode(form->QXTreeView, id);
    }
    QStringList Listed(const char* column = "ENDPRODUCT_NAME") {
        return ColumnValues(form->Query, QString::fromLatin1(column));
    }
    // The accessory list: every right on it (program 4 of group 3), its
    // rows and the window.
    void AdjunctRights() {
        // Separate from the constructor because the product tests don't need it; call it before
        // showing the accessory list.
        Exec("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
             "('0001', 3, 4, '是', '是', '是', '是', '是', '是', '是')");
    }
    void Adjunct(const QString& id, const QString& type, const QString& name, const QString& warranty = QString(),
                 double stock = 2, double cost = 5, double sell = 10) {
        Exec("INSERT INTO QX_ENDPRODUCT_ADJUNCT_TABLE (ADJUNCT_RECORD_ID, ADJUNCT_TYPE_ID, ADJUNCT_NAME, "
             "ADJUNCT_REPAIR_DATE, ADJUNCT_STORE_NUMBER, COST_PRICE, SELL_PRICE) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, type, name, warranty.isEmpty() ? QVariant() : warranty, stock, cost, sell});
    }
    TAdjunctForm* OpenAdjuncts() { return Shown(adjuncts); }
    QString Store() const { return QDir(t.Root()).filePath("DataFile"); }
    // The file's name in the store is the bare record id, which is how an attachment row and its
    // file belong together.
    void WriteStored(const QString& id) {
        QFile f(QDir(Store()).filePath(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stored");
    }

    std::unique_ptr<TEndProductForm> form;
    std::unique_ptr<TAdjunctForm> adjuncts;
};
