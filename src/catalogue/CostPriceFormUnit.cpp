/*
 * Shows a cost price in a small modal dialog and writes it back to the query's current row.
 * EditCostPrice fills Value and Editable, FormShow copies them into the edit, and Button_OkClick
 * copies the text back before the modal loop ends. The row is touched only by EditCostPrice, after
 * the dialog has returned.
 */
#include "CostPriceFormUnit.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/controls/QXEditUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TCostPriceForm::TCostPriceForm(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("CostPriceForm"));
    setWindowFlag(Qt::Dialog);
    auto* body = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("成本价格"), this);
    label->setObjectName(QStringLiteral("Label_Cost"));
    Edit_Cost = new TQXEdit(this);
    Edit_Cost->setObjectName(QStringLiteral("Edit_Cost"));
    Edit_Cost->setEditType(etFloat);
    Edit_Cost->setMaxLength(12);
    Edit_Cost->setAlignment(Qt::AlignRight);
    row->addWidget(label);
    row->addWidget(Edit_Cost, 1);
    body->addLayout(row);
    Button_Ok = new QPushButton(QStringLiteral("确定"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    body->addWidget(Button_Ok, 0, Qt::AlignHCenter);
    connect(Button_Ok, &QPushButton::clicked, this, [this] { Button_OkClick(); });
    setKeyPreview(true);
    // Esc presses "确定": the dialog has no other way out.
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape) return;
        key = 0;
        Button_OkClick();
    };
    setFixedSize(260, 90);
}

// Value and Editable are read here only, so a caller must set both before ShowModal.
void TCostPriceForm::FormShow() {
    raise();
    activateWindow();
    Edit_Cost->setText(Value);
    SetPaletteColor(Edit_Cost, QXFun::ColorFromRef(Editable ? RunContext.EditColor : RunContext.WindowColor));
    Edit_Cost->setReadOnly(!Editable);
}

void TCostPriceForm::Button_OkClick() {
    // Taken on read-only showings too; EditCostPrice decides whether the text reaches the row.
    Value = Edit_Cost->text();
    setModalResult(mrOk);
}

void EditCostPrice(QWidget* owner, TQXQuery& query, const QString& caption, const QString& noRecord,
                   const QString& column) {
    // Active is tested first, so a closed query gets the same prompt as an empty one.
    if (!query.Active() || query.IsEmpty()) {
        QXFun::ShowPrompt(noRecord);
        return;
    }
    std::unique_ptr<TCostPriceForm> dialog(TForm::Create<TCostPriceForm>(owner));
    dialog->setWindowTitle(caption);
    dialog->Value = query.FieldByName(column)->AsString();
    dialog->Editable = query.Editing();
    // The state is asked again because it may have changed while the dialog was open; a row that
    // is merely browsed is never written.
    if (dialog->ShowModal() != mrOk || !query.Editing()) return;
    query.FieldByName(column)->SetAsString(dialog->Value);
}
