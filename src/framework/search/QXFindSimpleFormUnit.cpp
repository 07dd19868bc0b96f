/*
 * Lays out a search window for a single condition and ends it with mrOk in two ways: OK stores the
 * fragment from BuildChosen in Where, and the all-data button sets AllData instead.
 */
#include "QXFindSimpleFormUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TQXFindSimpleForm::TQXFindSimpleForm(QWidget* owner) : TQXFindBaseForm(owner) {
    setObjectName(QStringLiteral("QXFindSimpleForm"));
    resize(420, 150);
    QGridLayout* grid = InputGrid();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {SureButton, CloseButton, AllDataButton}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(SureButton, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { SureButtonClick(); }); });
    connect(AllDataButton, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { AllDataButtonClick(); }); });
}

bool TQXFindSimpleForm::ArrowsMove(QWidget*) const { return true; }

void TQXFindSimpleForm::SureButtonClick() {
    AllData = false;
    TFindResult r;
    // A refused input keeps the window open and leaves Where as it was.
    if (!BuildChosen(r)) return;
    Where = r.Fragment;
    setModalResult(mrOk);
}

void TQXFindSimpleForm::AllDataButtonClick() {
    // Where is not emptied here, so AllData has to be looked at before Where.
    AllData = true;
    setModalResult(mrOk);
}
