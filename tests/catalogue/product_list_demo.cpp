// The product list over fixture data, for looking at it on a screen (not a
// test): the list with the cost right (the default), "edit" (the editor
// over the current product), "print" (the preview of the list) or
// "adjunct" (the accessory list, "adjunct edit" its editor).

#include "ProductTestSupport.h"

#include "catalogue/EditCatalogueFormUnit.h"

#include <QApplication>
#include <QTimer>

namespace {

// Borrows the test fixture outside the test runner. The empty TestBody makes the class concrete,
// and the using declarations turn the protected window openers public for main.
class Fixture : public ProductTest {
public:
    void TestBody() override {}
    using ProductTest::Open;
    void Fill() {
        const TTypeProfile& p = TypeProfiles::Endproduct();
        AddType(p, "T1", "G001", "电脑整机", 1);
        AddType(p, "T11", "T1", "台式电脑", 1);
        AddType(p, "T12", "T1", "笔记本电脑", 2);
        AddType(p, "T2", "G001", "打印设备", 2);
        AddType(p, "T21", "T2", "激光打印机", 1);
        struct Row {
            const char* type;
            const char* name;
            double stock, cost, sell;
        };
        const Row rows[] = {
            {"T11", "商用台式机 M720", 12, 3250, 4299},   {"T11", "家用台式机 H30", 8, 2680.5, 3599},
            {"T12", "轻薄笔记本 X1", 5, 6120, 7999},      {"T12", "游戏笔记本 R9000", 3, 7350, 8999.9},
            {"T21", "黑白激光打印机 P1108", 20, 620, 899}, {"T21", "彩色激光打印机 CP1025", 0, 1450, 1899},
        };
        int k = 0;
        // The counter is raised first, so the six products become C1 to C6.
        for (const Row& r : rows)
            Product(QString("C%1").arg(++k), r.type, QString::fromUtf8(r.name), r.stock, r.cost, r.sell);
    }
    // The ids T1, T11 and T2 appear again here, but these rows go to the table named by the
    // accessory profile. The rights come first, before main shows the list.
    void FillAdjuncts() {
        AdjunctRights();
        const TTypeProfile& p = TypeProfiles::Adjunct();
        AddType(p, "T1", "G001", "电源", 1);
        AddType(p, "T11", "T1", "电源适配器", 1);
        AddType(p, "T2", "G001", "内存", 2);
        Adjunct("J1", "T11", "65W 电源适配器", "一年", 30, 45, 89);
        Adjunct("J2", "T11", "90W 电源适配器", "一年", 12, 68, 129);
        Adjunct("J3", "T2", "DDR4 8GB 内存条", "三年", 40, 150, 219);
        Adjunct("J4", "T2", "DDR5 16GB 内存条", "三年", 18, 310, 459);
    }
    using ProductTest::OpenAdjuncts;
};

}  // namespace

// The application object must exist before any widget. As the fixture is declared after it, the
// windows are also destroyed first.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    Fixture f;
    f.Fill();
    const QStringList args = app.arguments();
    if (args.contains("adjunct")) {
        f.FillAdjuncts();
        TAdjunctForm* list = f.OpenAdjuncts();
        FindNode(list->QXTreeView, "T1")->setExpanded(true);
        // The delay lets the event loop start and the list appear before the editor covers it.
        // With the list as context, the call is dropped if the window is gone by then.
        if (args.contains("edit")) QTimer::singleShot(300, list, [list] { list->DBGrid1DblClick(); });
        return app.exec();
    }
    TEndProductForm* form = f.Open();
    for (const char* id : {"T1", "T2"}) FindNode(form->QXTreeView, id)->setExpanded(true);
    // "edit" wins if "print" is given too, and "adjunct" has already returned above, so "print"
    // has no effect there.
    if (args.contains("edit")) {
        QTimer::singleShot(300, form, [form] { form->DBGrid1DblClick(); });
    } else if (args.contains("print")) {
        QTimer::singleShot(300, form, [form] { form->button_printClick(); });
    }
    return app.exec();
}
