#include "SaleFormParts.h"

#include "core/RecordRulesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "platform/Money.h"
#include "platform/db/DataSet.h"

#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

#include <tuple>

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

void PaintSaleRow(const TQXNDBGrid* grid, const db::DataSet* sales, QPainter* canvas, TGridDrawState state,
                  const QColor& unverified) {
    static const QColor owing(255, 215, 215);
    const int at = grid->PaintingRow();
    const db::Field* status = sales->FindField(QStringLiteral("STATUS"));
    const db::Field* owed = sales->FindField(QStringLiteral("ENDPRODUCT_OWE_MONEY"));
    if (at < 0 || !status || !owed) return;
    QColor colour;
    if (sales->ValueAt(at, status->Index()).toString() == QStringLiteral("未审核")) {
        colour = unverified;
    } else {
        MoneyTotal t;
        t.Add(sales->ValueAt(at, owed->Index()));
        if (t.Sum() > Money()) colour = owing;
    }
    if (!colour.isValid()) return;
    if (state & gdSelected) {
        canvas->setPen(colour);
    } else {
        canvas->setBrush(colour);
        canvas->setPen(grid->palette().color(QPalette::WindowText));
    }
}

TSaleHeaderBand NewSaleHeaderBand(QWidget* parent) {
    auto* top = new QFrame(parent);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* header = new QHBoxLayout(top);
    header->setContentsMargins(6, 2, 6, 2);
    return {top, header};
}

TSalePopBands AddSalePopBands(QWidget* form) {
    const auto [top, header] = NewSaleHeaderBand(form);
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

TSaleClientLabels AddSaleClientLabels(QWidget* parent, QHBoxLayout* row) {
    TSaleClientLabels labels{};
    for (auto [label, caption, name] : {std::tuple{&labels.ClientId, "客户编号:", "Label_ClientId"},
                                        std::tuple{&labels.ClientName, "客户名称:", "Label_ClientName"}}) {
        row->addWidget(new QLabel(QString::fromUtf8(caption), parent));
        *label = new QLabel(parent);
        (*label)->setObjectName(QString::fromLatin1(name));
        row->addWidget(*label);
        row->addSpacing(24);
    }
    return labels;
}
