/*
 * Holds two helpers that forms share: one walks a window's objects and sets or clears their input
 * method name, the other reads a grid column's footer total as number text. They keep no state and
 * accept a null window or grid.
 */
#include "FormServicesUnit.h"

#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include "core/QXFun.h"
#include "platform/Tag.h"

#include <QTableView>

void SetFormImeNameExcept(QWidget* window, const QString& imeName) {
    if (!window) return;
    // The search covers descendants at every depth, not just direct children.
    for (QObject* o : window->findChildren<QObject*>()) {
        auto* carrier = dynamic_cast<TImeNameCarrier*>(o);
        if (!carrier) continue;
        // The search-dialog components hand the name on to their windows.
        if (!o->isWidgetType()) {
            carrier->setImeName(imeName);
            continue;
        }
        auto* w = static_cast<QWidget*>(o);
        if (Tag(w) == 100) continue;
        if (qobject_cast<QTableView*>(w)) {
            carrier->setImeName(QString());
            continue;
        }
        QVariant type = w->property("EditType");
        // A control without an EditType property counts as text.
        bool text = !type.isValid() || type.toInt() == static_cast<int>(etString);
        carrier->setImeName(text ? imeName : QString());
    }
}

QString GetGridFooterValue(TQXNDBGrid* grid, const QString& fieldName) {
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    // A grid whose model has one column or none yields no total.
    if (!model || model->columnCount() <= 1) return QString();
    for (int c = 0; c < model->columnCount(); ++c) {
        auto* field = static_cast<db::Field*>(model->headerData(c, Qt::Horizontal, db::DataSetModel::FieldRole).value<void*>());
        if (!field || field->FieldName() != fieldName) continue;
        const TFieldsData* d = grid->ColumnDescription(c);
        // The first column bound to the field decides; no later column is tried.
        if (!d || (d->FooterKind != QLatin1String("@Sum") && d->FooterKind != QLatin1String("@Count"))) return QString();
        const QString total = grid->FooterTotal(c);
        // Up to 15 significant digits are kept and trailing zeros dropped, so 1234.50 becomes
        // "1234.5".
        return total.isEmpty() ? QString() : QString::number(QXFun::MoneyTextToFloat(total), 'g', 15);
    }
    return QString();
}
