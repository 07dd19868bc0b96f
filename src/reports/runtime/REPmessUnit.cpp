#include "REPmessUnit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TREPmessform::TREPmessform(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("REPmessform"));
    setWindowTitle(QStringLiteral("提示"));
    // A dialog border without the buttons of the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(237, 91);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("正在处理："));
    Label2 = label("Label2", QStringLiteral("第"));
    Label3 = label("Label3", QString());
    Label4 = label("Label4", QStringLiteral("页"));
    Label3->setMinimumWidth(48);
    Label3->setAlignment(Qt::AlignCenter);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 3);
    layout->addWidget(Label2, 1, 0, Qt::AlignRight);
    layout->addWidget(Label3, 1, 1);
    layout->addWidget(Label4, 1, 2, Qt::AlignLeft);
}

void TREPmessform::Open() {
    Label3->clear();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    show();
    // Once, so that the box is on screen before the build holds the thread;
    // what the user types waits until the build is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TREPmessform::ShowPage(int page) {
    Label3->setText(QString::number(page));
    if (isVisible()) Label3->repaint();
}
