/*
 * Builds a dialog with a bold title, a line of text, a web label and one button that closes it,
 * all owned by the dialog through Qt's parent links.
 */
#include "AboutFormUnit.h"

#include "framework/controls/WebLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("关于"));
    auto* title = new QLabel(QStringLiteral("dozarizi 客户服务管理系统"), this);
    // font() gives a constant reference, so a copy is altered and set back.
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    auto* text = new QLabel(QStringLiteral("客户资料、客户服务记录、产品销售与收款、员工、礼品与事务提醒的管理"), this);
    WebLabel1 = new TWebLabel(this);
    WebLabel1->setObjectName(QStringLiteral("WebLabel1"));
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(WebLabel1);
    layout->addWidget(Button_ok, 0, Qt::AlignRight);
    // The dialog follows its layout's size hint and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
