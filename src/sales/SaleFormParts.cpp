#include "SaleFormParts.h"

#include "SaleVerification.h"

#include "core/RecordRulesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "platform/db/DataSet.h"

#include <QPainter>

#include <QFrame>
#include <QVBoxLayout>

TFieldsDataArray DescribeColumns(std::span<const TSaleColumn> columns) {
    TFieldsDataArray out(int(columns.size()));
    int i = 0;
    for (const TSaleColumn& c : columns) {
        TFieldsData d = RecordRules::Described(QLatin1String(c.name), QString::fromUtf8(c.caption),
                                               QLatin1String(c.kind), c.required, c.shown);
        if (!c.shown) d.Width = -2;
        d.FooterKind = QString::fromUtf8(c.footer);
        if (!d.FooterKind.isEmpty()) d.FooterField = d.FieldName;
        if (c.ledger) {
            d.IsMoney = 1;
            d.Width = 21;
            d.MinDigits = 12;
        }
        out[i++] = d;
    }
    return out;
}

TSalePopBands AddSalePopBands(QWidget* form) {
    auto* top = new QFrame(form);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* header = new QHBoxLayout(top);
    header->setContentsMargins(6, 2, 6, 2);
    auto* entry = new QFrame(form);
    entry->setObjectName(QStringLiteral("Panel_Entry"));
    auto* boxes = new QGridLayout(entry);
    boxes->setContentsMargins(6, 2, 6, 2);
    boxes->setVerticalSpacing(2);
    if (auto* layout = qobject_cast<QVBoxLayout*>(form->layout())) {
        layout->insertWidget(0, top);
        layout->insertWidget(1, entry);
    }
    return {top, header, entry, boxes};
}

void PaintUnverifiedRow(const TQXNDBGrid* grid, const db::DataSet* rows, QPainter* canvas, TGridDrawState state,
                        const QColor& colour) {
    const int row = grid->PaintingRow();
    const db::Field* status = rows->FindField(QStringLiteral("STATUS"));
    if (row < 0 || !status) return;
    if (rows->ValueAt(row, status->Index()).toString() != QString::fromUtf8(SaleVerification::kUnverified)) return;
    if (state & gdSelected) {
        canvas->setPen(colour);
    } else {
        canvas->setBrush(colour);
        canvas->setPen(grid->palette().color(QPalette::WindowText));
    }
}
