/*
 * Collects search conditions one at a time and keeps each twice, as an SQL fragment in Conditions
 * and as a readable line in Lines, at the same index in both. Adding takes a fragment from
 * BuildChosen, puts the chosen logic word before it from the second on, and appends to both lists;
 * clearing removes the same row from both. ShowLines redraws the list box from Lines and has to
 * follow a change to them. OK and all-data both end with mrOk, leaving the result in Conditions
 * and AllData.
 */
#include "QXFindFormUnit.h"

#include "core/QXFun.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The blanks belong to the words: lines are built by plain joining, and ClearButtonClick finds the
// word again by this exact prefix.
const QString kAnd = QStringLiteral(" 并且 ");
const QString kOr = QStringLiteral(" 或着 ");
}  // namespace

TQXFindForm::TQXFindForm(QWidget* owner) : TQXFindBaseForm(owner) {
    setObjectName(QStringLiteral("QXFindForm"));
    resize(460, 330);
    Label_Logic = new QLabel(QStringLiteral("查找逻辑"), this);
    Label_Logic->setObjectName(QStringLiteral("Label_Logic"));
    AndButton = new QRadioButton(QStringLiteral("并且"), this);
    AndButton->setObjectName(QStringLiteral("AndButton"));
    OrButton = new QRadioButton(QStringLiteral("或者"), this);
    OrButton->setObjectName(QStringLiteral("OrButton"));
    DownButton = new QPushButton(QStringLiteral("增加"), this);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    ClearButton = new QPushButton(QStringLiteral("清除"), this);
    ClearButton->setObjectName(QStringLiteral("ClearButton"));
    ClearButton->setEnabled(false);
    ListBox1 = new TQXListBox(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The filter tells eventFilter when the list gains the focus, which the click signals do not
    // report when it comes by Tab.
    ListBox1->installEventFilter(this);
    SureButton->setEnabled(false);
    // Tab order: the inputs, the logic, the list commands, the list, the
    // window's buttons.
    setTabOrder(MonthEdit, AndButton);
    setTabOrder(AndButton, OrButton);
    setTabOrder(OrButton, DownButton);
    setTabOrder(DownButton, ClearButton);
    setTabOrder(ClearButton, ListBox1);
    setTabOrder(ListBox1, SureButton);
    setTabOrder(SureButton, CloseButton);
    setTabOrder(CloseButton, AllDataButton);

    QGridLayout* grid = InputGrid();
    auto* logic = new QHBoxLayout;
    logic->addWidget(AndButton);
    logic->addWidget(OrButton);
    logic->addStretch();
    grid->addWidget(Label_Logic, 3, 0);
    grid->addLayout(logic, 3, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(DownButton);
    listButtons->addWidget(ClearButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {SureButton, CloseButton, AllDataButton}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(listButtons);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);

    // Turns a handler method into a slot that runs it inside RunGuarded. The outer lambda copies
    // the method pointer, so the slot stays valid after the constructor has returned.
    auto guarded = [this](void (TQXFindForm::*handler)()) {
        return [this, handler] { RunGuarded(this, [&] { (this->*handler)(); }); };
    };
    connect(DownButton, &QPushButton::clicked, this, guarded(&TQXFindForm::DownButtonClick));
    connect(ClearButton, &QPushButton::clicked, this, guarded(&TQXFindForm::ClearButtonClick));
    connect(SureButton, &QPushButton::clicked, this, guarded(&TQXFindForm::SureButtonClick));
    connect(AllDataButton, &QPushButton::clicked, this, guarded(&TQXFindForm::AllDataButtonClick));
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { EnableClear(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { EnableClear(); });
}

bool TQXFindForm::ArrowsMove(QWidget* control) const { return control == ComboBox3; }

bool TQXFindForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1 && event->type() == QEvent::FocusIn) EnableClear();
    return TQXFindBaseForm::eventFilter(watched, event);
}

void TQXFindForm::EnableClear() { ClearButton->setEnabled(!ListBox1->selectedItems().isEmpty()); }

// Clearing the list box also drops its selection, so afterwards no row is selected until the user
// picks one.
void TQXFindForm::ShowLines() {
    ListBox1->clear();
    ListBox1->addItems(Lines);
    SureButton->setEnabled(!Lines.isEmpty());
}

// Nothing is appended before both the condition and its logic word are settled, so a refusal
// leaves Conditions and Lines as they were and still in step.
void TQXFindForm::DownButtonClick() {
    TFindResult r;
    if (!BuildChosen(r)) return;
    const QString caption = ComboBox1->currentText();
    // With the relation fixed the line reads "等于" whatever the box shows.
    const bool fixed = !ComboBox2->isEnabled();
    // Caption "姓名", relation "相似" and display value "张" give "姓名 相似 张"; the leading blank or logic
    // word is added below.
    const QString rest = fixed ? caption + QStringLiteral(" 等于 ") + r.DisplayValue
                               : caption + QLatin1Char(' ') + ComboBox2->currentText() + QLatin1Char(' ') +
                                     r.DisplayValue;
    TSqlCondition fragment = r.Fragment;
    QString line;
    if (Conditions.isEmpty()) {
        line = QLatin1Char(' ') + rest;
    } else if (AndButton->isChecked()) {
        // Only the second and later fragments get a logic word: "A = 1" then becomes " and A = 1".
        // The first is stored bare, and no logic button need be checked for it.
        fragment.text.prepend(QStringLiteral(" and "));
        line = kAnd + (fixed ? QStringLiteral(" ") : QString()) + rest;
    } else if (OrButton->isChecked()) {
        fragment.text.prepend(QStringLiteral(" or "));
        line = kOr + (fixed ? QStringLiteral(" ") : QString()) + rest;
    } else {
        QXFun::ShowPrompt(QStringLiteral("必须有一个查找逻辑"));
        AndButton->setFocus(Qt::OtherFocusReason);
        return;
    }
    Conditions << fragment;
    Lines << line;
    ShowLines();
}

void TQXFindForm::ClearButtonClick() {
    // Takes the first selected row; row stays -1 when none is selected, and then nothing is
    // removed.
    int row = -1;
    for (int i = 0; i < ListBox1->count() && row < 0; ++i)
        if (ListBox1->item(i)->isSelected()) row = i;
    if (row < 0 || row >= Lines.size()) return;
    Lines.removeAt(row);
    Conditions.removeAt(row);
    // The fragments keep their logic word until OK; the first line shows none.
    if (!Lines.isEmpty()) {
        // Removing the first line can bring one with a logic word to the top: " 并且 姓名 等于 张"
        // becomes " 姓名 等于 张". Trimming also takes the second blank that a fixed relation puts
        // after the word.
        for (const QString& word : {kAnd, kOr})
            if (Lines.first().startsWith(word)) Lines.first() = QLatin1Char(' ') + Lines.first().mid(word.size()).trimmed();
    }
    ShowLines();
    ClearButton->setEnabled(false);
}

void TQXFindForm::SureButtonClick() {
    AllData = false;
    if (Conditions.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有查找表达式"));
        ComboBox1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // After a removal the first fragment may still begin with " and " or " or ", which cannot open
    // a condition, so it is cut here. A fragment that was added first has no such word and stays
    // unchanged.
    QString& first = Conditions.first().text;
    for (const QString& word : {QStringLiteral(" or "), QStringLiteral(" and ")})
        if (first.startsWith(word)) first = first.mid(word.size());
    setModalResult(mrOk);
}

// Drops the collected conditions before confirming, so AllData is never true together with
// leftover fragments from this window.
void TQXFindForm::AllDataButtonClick() {
    Conditions.clear();
    Lines.clear();
    ShowLines();
    AllData = true;
    setModalResult(mrOk);
}

void TQXFindForm::ClearAll() {
    // ClearBoxes empties the field and relation boxes, so the flag has to be set for the next
    // FillBoxes to fill them again.
    FieldsChanged = true;
    ClearBoxes();
    Conditions.clear();
    Lines.clear();
    ShowLines();
}
