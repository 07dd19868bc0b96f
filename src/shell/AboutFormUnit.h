#pragma once

#include <QDialog>

class QPushButton;
class TWebLabel;

// "关于": the product, its version and the support link; kept from the
// start-up on for the Help menu.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    TWebLabel* WebLabel1;
    QPushButton* Button_ok;
};
