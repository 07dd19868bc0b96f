#include "SaleFormParts.h"

#include "SaleVerification.h"

#include "clients/ClientQueryUnit.h"
#include "core/AppExceptionUnit.h"
#include "core/QXQueryUnit.h"
#include "core/RecordRulesUnit.h"
#include "framework/forms/QXAppPopFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "platform/Money.h"
#include "platform/db/DataSet.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <tuple>

const QColor kUnverifiedPopRow(208, 255, 220);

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

QString PlainAmount(const QVariant& value) {
    MoneyTotal t;
    t.Add(value);
    return t.Sum().ToText();
}

void ColourRows(TQXNDBGrid* grid, std::function<QColor(int row)> colourOf) {
    grid->OnApplyCellAttr = [grid, colourOf = std::move(colourOf)](TQXNDBGrid*, db::Field*, QPainter* canvas,
                                                                   TGridDrawState state) {
        const int row = grid->PaintingRow();
        if (row < 0) return;
        const QColor colour = colourOf(row);
        if (!colour.isValid()) return;
        if (state & gdSelected) {
            canvas->setPen(colour);
        } else {
            canvas->setBrush(colour);
            canvas->setPen(grid->palette().color(QPalette::WindowText));
        }
    };
}

void ColourSaleRows(TQXNDBGrid* grid, const db::DataSet* sales, const QColor& unverified) {
    static const QColor owing(255, 215, 215);
    ColourRows(grid, [sales, unverified](int row) {
        const db::Field* status = sales->FindField(QStringLiteral("STATUS"));
        const db::Field* owed = sales->FindField(QStringLiteral("ENDPRODUCT_OWE_MONEY"));
        if (!status || !owed) return QColor();
        if (sales->ValueAt(row, status->Index()).toString() == QString::fromUtf8(SaleVerification::kUnverified))
            return unverified;
        MoneyTotal t;
        t.Add(sales->ValueAt(row, owed->Index()));
        return t.Sum() > Money() ? owing : QColor();
    });
}

void ColourUnverifiedRows(TQXNDBGrid* grid, const db::DataSet* rows, const QColor& colour) {
    ColourRows(grid, [rows, colour](int row) {
        const db::Field* status = rows->FindField(QStringLiteral("STATUS"));
        if (!status ||
            rows->ValueAt(row, status->Index()).toString() != QString::fromUtf8(SaleVerification::kUnverified))
            return QColor();
        return colour;
    });
}

QObject* RightClickRestoresLayout(QWidget* form, TQXNDBGrid* grid) {
    return new TEventHook(grid->viewport(), [form, grid](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            RunGuarded(form, [grid] { grid->RestoreUserDefaults(); });
    });
}

void WithClientMoneyStatements(TQXQuery& clients, const std::function<void(db::UpdateSql* money)>& body) {
    db::UpdateSql money;
    SetClientMoneyStatements(&money);
    db::UpdateSql* before = clients.UpdateObject();
    clients.SetUpdateObject(&money);
    const auto restore = qScopeGuard([&clients, before] { clients.SetUpdateObject(before); });
    body(&money);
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

QLabel* MakeReadOnlyList(TQXAppPopForm* form, QList<QObject*>& hooks) {
    auto* heading = new QLabel(form);
    heading->setObjectName(QStringLiteral("Label_Heading"));
    heading->setAlignment(Qt::AlignCenter);
    static_cast<QVBoxLayout*>(form->layout())->insertWidget(0, heading);
    for (QPushButton* b : {form->button_add, form->button_edit, form->button_delete, form->button_save,
                           form->button_cancel, form->Button_Print, form->button_find, form->button_Ok}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    form->DS->Button_Find = nullptr;
    form->DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    form->DBGrid->SetHundredRows(true);
    hooks << RightClickRestoresLayout(form, form->DBGrid);
    return heading;
}

void LoadReadOnlyList(TQXAppPopForm* form, QLabel* heading, const QString& text, const TSqlCondition& select) {
    heading->setText(text);
    heading->setFixedWidth(qMax(0, form->width() - 10));
    form->Query->CloseQuery();
    form->Query->SetSQLText(select.text);
    form->Query->SetParams(select.params);
    form->Query->OpenQuery();
}

void WhileOpen(QPushButton* button, const std::function<void()>& open) {
    button->setEnabled(false);
    const auto restore = qScopeGuard([button] { button->setEnabled(true); });
    open();
}
