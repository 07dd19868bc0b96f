// The catalogue's type windows and pickers over fixture data, for trying
// them on a screen (not a test): "types" (the product type window, three
// levels open), "typesprint" (its list without serials previewed) or the
// pickers (the default): a window whose two buttons show the kept product
// and accessory type pickers and print what was chosen and the filter
// condition the search dialogs would get.

#include "CatalogueTestSupport.h"

#include "catalogue/CatalogueServices.h"
#include "catalogue/EndproductTypeFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeFilterUnit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The test body is empty because gtest's Test class leaves TestBody pure virtual; main makes this
// object itself, so no test runner calls SetUp or TearDown on it.
class Fixture : public CatalogueTest {
public:
    void TestBody() override {}
    void Fill() {
        // Each row is id, parent id, name, order number and note. Parents stand before their
        // children, and order numbers start again at 1 under each parent: T111 hangs below T11,
        // which hangs below T1 and the top node G001.
        const char* rows[][5] = {
            {"T1", "G001", "电脑整机", "1", "台式与笔记本"}, {"T2", "G001", "打印设备", "2", ""},
            {"T3", "G001", "网络设备", "3", "交换机路由器"},  {"T11", "T1", "台式电脑", "1", ""},
            {"T12", "T1", "笔记本电脑", "2", "轻薄本"},       {"T111", "T11", "商用台式机", "1", ""},
            {"T112", "T11", "家用台式机", "2", ""},          {"T121", "T12", "游戏本", "1", "高性能"},
            {"T21", "T2", "激光打印机", "1", ""},            {"T22", "T2", "喷墨打印机", "2", ""},
        };
        for (const auto& r : rows)
            for (const TTypeProfile* p : kTypeProfiles)
                AddType(*p, r[0], r[1], QString::fromUtf8(r[2]), QString(r[3]).toInt(), QString::fromUtf8(r[4]));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    // Made after the application and before any window, so it is destroyed after the windows that
    // show its data.
    Fixture f;
    f.Fill();
    const QStringList args = app.arguments();
    if (args.contains("types") || args.contains("typesprint")) {
        std::unique_ptr<TEndproductTypeForm> form(TForm::Create<TEndproductTypeForm>());
        form->show();
        // T1 has to open before T11 and T12, since a node's children are only loaded when it is
        // expanded and FindNode could not find them earlier.
        for (const char* id : {"T1", "T11", "T12", "T2"}) FindNode(form->QXTreeView, id)->setExpanded(true);
        SelectNode(form->QXTreeView, "T12");
        if (args.contains("typesprint")) {
            SelectNode(form->QXTreeView, "G001");
            AnswerChoice(1);
            // The timer can only fire inside app.exec below, after the answer above is in place.
            // The form is the timer's context, and the captured pointer lives until exec returns.
            QTimer::singleShot(300, form.get(), [&form] { form->button_printClick(); });
        }
        return app.exec();
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("类别选择"));
    auto* layout = new QVBoxLayout(&window);
    auto* products = new QPushButton(QStringLiteral("产品类别..."), &window);
    auto* accessories = new QPushButton(QStringLiteral("配件类别..."), &window);
    auto* shown = new QLabel(QStringLiteral("未选择"), &window);
    shown->setWordWrap(true);
    layout->addWidget(products);
    layout->addWidget(accessories);
    layout->addWidget(shown);
    // Both start null and are filled on the first click; the click handlers capture them by
    // reference, so later clicks reuse the same picker.
    TTreeNodePicker* productPicker = nullptr;
    TTreeNodePicker* accessoryPicker = nullptr;
    auto choose = [shown](TTreeNodePicker* picker, bool product) {
        QString value;
        TSqlCondition condition;
        if (product) QXFun::SelectEndProductTypeFilter(picker, value, condition, QString());
        else QXFun::SelectAdjunctTypeFilter(picker, value, condition, QString());
        // An empty value leaves the label's earlier text standing.
        if (value.isEmpty()) return;
        QStringList params;
        for (const QVariant& v : condition.params) params << v.toString();
        // All four values go into one arg call, so a percent sign and digit inside a type name is
        // not taken for a placeholder.
        shown->setText(QStringLiteral("%1 %2\n%3\n(%4)")
                           .arg(picker->ChosenNodeId(), value, condition.text, params.join(QStringLiteral(", "))));
    };
    QObject::connect(products, &QPushButton::clicked, [&] {
        if (!productPicker) productPicker = CreateEndproductTypePicker(&window);
        choose(productPicker, true);
    });
    QObject::connect(accessories, &QPushButton::clicked, [&] {
        if (!accessoryPicker) accessoryPicker = CreateAdjunctTypePicker(&window);
        choose(accessoryPicker, false);
    });
    window.resize(420, 200);
    window.show();
    return app.exec();
}
