/*
 * Lists the rows of a query that the caller has prepared and ends with Accepted or Rejected. The
 * caller opens Query_Select before showing the window. On showing, FormShow fits the columns to
 * the grid and writes the widths back into the query's fields. Buttons, double click and keys all
 * end in done(), and after Accepted the caller reads the query's current row.
 */
#include "SelectFormUnit.h"

#include "framework/grid/QXNDBGridUnit.h"
#include "SelectItemFormUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

TSelectForm::TSelectForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SelectForm"));
    setWindowTitle(QStringLiteral("数据选择窗口"));
    resize(660, 384);

    Query_Select = new db::DataSet(this);
    Query_Select->setObjectName(QStringLiteral("Query_Select"));
    DataSource_Select = new db::DataSource(this);
    DataSource_Select->setObjectName(QStringLiteral("DataSource_Select"));
    DataSource_Select->SetDataSet(Query_Select);

    DBGrid = new TQXNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DataSource_Select);
    DBGrid->SetHundredRows(true);

    Button_OK = new QPushButton(QStringLiteral("确认[F3]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("关闭[F12]"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);

    connect(Button_OK, &QPushButton::clicked, this, &TSelectForm::Button_OKClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &TSelectForm::Button_CancelClick);
    // doubleClicked carries a model index that DBGridDblClick does not take, so the lambda drops
    // it. The query's current row already says what was picked.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { DBGridDblClick(); });
    // The window sees keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Closes the query while the grid and the data source still exist; Qt deletes these child objects
// only after this body has run.
TSelectForm::~TSelectForm() { Query_Select->Close(); }

// Up to a total of 101 each column gets the same step: 10, 20, 30 sum to 60, (102 - 60) / 3 - 1 =
// 13, giving 23, 33, 43.
QList<int> TSelectForm::FitColumnWidths(const QList<int>& widths) {
    QList<int> out = widths;
    const int n = static_cast<int>(widths.size());
    if (n == 0) return out;
    int s = 0;
    for (int w : widths) s += w;
    // std::nearbyint rounds halves to even under the default rounding mode.
    if (s <= 101) {
        int a = static_cast<int>(std::nearbyint((102.0 - s) / n - 1));
        for (int& w : out) w += a;
        return out;
    }
    // Wide rows take more from the wide columns: 80, 40, 20, 10 sum to 150, so a = 48 / 4 - 1 =
    // 11. 80 exceeds 66 and loses 22, 40 exceeds 33 and loses 11, the others stay. The result,
    // 117, can still be over 102, which is why ShrinkToRoom follows.
    int a = static_cast<int>(std::nearbyint((s - 102.0) / n - 1));
    for (int& w : out) {
        if (w > 10 * a) w -= 4 * a;
        else if (w > 8 * a) w -= 3 * a;
        else if (w > 6 * a) w -= 2 * a;
        else if (w > 3 * a) w -= a;
    }
    return out;
}

// With room 90 the widths 58, 29, 20, 10 (117) become 44, 22, 15, 7. Division rounds down, but a
// visible column keeps at least 1; zero and negative widths pass through unchanged. The product is
// taken in 64 bits so that it cannot overflow an int.
QList<int> TSelectForm::ShrinkToRoom(const QList<int>& widths, int room) {
    qint64 sum = 0;
    for (int w : widths) sum += qMax(0, w);
    if (sum <= room || room <= 0) return widths;
    QList<int> out = widths;
    for (int& w : out)
        if (w > 0) w = qMax(1, static_cast<int>(qint64(w) * room / sum));
    return out;
}

int TSelectForm::GridRoomInCharacters() const {
    // The rows always outnumber what the window shows (fixed 100-row mode),
    // so the vertical scroll bar always takes its part.
    const int pixels = DBGrid->maximumViewportSize().width() - DBGrid->verticalScrollBar()->sizeHint().width();
    // maximumViewportSize counts the area as if no scroll bars were shown, hence the subtraction.
    // 624 pixels at 7 per character give 89; the remainder is left unused.
    return pixels / DBGrid->CharWidth();
}

void TSelectForm::FormShow() {
    if (Query_Select->Active()) {
        QList<int> widths;
        for (db::Field* f : Query_Select->FieldList()) widths << f->DisplayWidth();
        // The rule counts on a font of which 102 characters fit the window;
        // under a wider one its widths are cut to the grid's room, so the
        // rows never need a sideways scroll.
        QList<int> fitted = ShrinkToRoom(FitColumnWidths(widths), GridRoomInCharacters());
        // Widths were collected in field order, so index i means the same field in both lists.
        // ApplyFieldsData has to come after this loop to see the new widths.
        for (int i = 0; i < Query_Select->FieldCount(); ++i) Query_Select->Fields(i)->SetDisplayWidth(fitted[i]);
        DBGrid->ApplyFieldsData();
    }
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TSelectForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
    FormShow();
}

void TSelectForm::Button_OKClick() { done(QDialog::Accepted); }

void TSelectForm::Button_CancelClick() { done(QDialog::Rejected); }

// A double click on an empty list does nothing. The keys and the OK button make no such test, so
// Accepted alone does not prove that there is a row.
void TSelectForm::DBGridDblClick() {
    if (Query_Select->Active() && !Query_Select->IsEmpty()) Button_OK->click();
}

bool TSelectForm::HandleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        done(QDialog::Accepted);
        return true;
    case Qt::Key_F12:
        done(QDialog::Rejected);
        return true;
    default:
        return false;
    }
}

void TSelectForm::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event)) QDialog::keyPressEvent(event);
}

// Returning true keeps the key from the focused control. Other keys go on to the control and, if
// it ignores them, reach keyPressEvent, where QDialog still handles Esc.
bool TSelectForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}
