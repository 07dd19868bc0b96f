/*
 * Edits the four margins of a report, two typed and two derived. The caller fills the margin
 * fields and both totals before showing the window; FormShow copies the margins into the edits.
 * Typing in the top or left edit recomputes its partner through ReportMargins::Dependent.
 * Button_okClick checks the edits and only then writes the fields back, so after closing with
 * mrCancel they still hold what the caller set.
 */
#include "SetPrintFormUnit.h"

#include "ReportMarginsUnit.h"

#include "platform/Money.h"
#include "core/QXFun.h"
#include "framework/controls/QXEditUnit.h"

#include <QLabel>
#include <QPushButton>

namespace {

// A typed edit is set to integers and holds at most two characters; the others are read-only and
// change only through setText.
TQXEdit* MarginEdit(QWidget* parent, const char* name, int x, int y, bool typed) {
    auto* e = new TQXEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, 121, 21);
    if (typed) {
        e->setEditType(etInteger);
        e->setMaxLength(2);
    } else {
        e->setReadOnly(true);
    }
    return e;
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, 60, 21);
    return l;
}

// A margin as the edits read it: the money parser, exactly.
Money ValueOf(const TQXEdit* edit) { return Money::FromText(edit->text()); }

// Whole millimetres, half away from zero.
double Whole(const TQXEdit* edit) { return ValueOf(edit).Round(0).ToDouble(); }

}  // namespace

TSetPrintForm::TSetPrintForm(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("SetPrintForm"));
    setWindowTitle(QStringLiteral("报表边距设置窗口"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(328, 217);
    CentreOnOwner = true;
    setKeyPreview(true);

    Label1 = Caption(this, "Label1", QStringLiteral("上边距"), 48, 24);
    Edit_Top = MarginEdit(this, "Edit_Top", 120, 24, true);
    Label2 = Caption(this, "Label2", QStringLiteral("下边距"), 48, 60);
    Edit_Bottom = MarginEdit(this, "Edit_Bottom", 120, 60, false);
    Label3 = Caption(this, "Label3", QStringLiteral("左边距"), 48, 96);
    Edit_Left = MarginEdit(this, "Edit_Left", 120, 96, true);
    Label4 = Caption(this, "Label4", QStringLiteral("右边距"), 48, 132);
    Edit_Right = MarginEdit(this, "Edit_Right", 120, 132, false);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(72, 176, 75, 25);
    Button_close = new QPushButton(QStringLiteral("关闭"), this);
    Button_close->setObjectName(QStringLiteral("Button_close"));
    Button_close->setGeometry(180, 176, 75, 25);

    // textEdited fires for the user's typing but not for setText. Filling the edits in FormShow
    // therefore leaves the given bottom and right margins as they are, even when they do not add
    // up to the totals.
    connect(Edit_Top, &QLineEdit::textEdited, this, [this] { Edit_TopChange(); });
    connect(Edit_Left, &QLineEdit::textEdited, this, [this] { Edit_LeftChange(); });
    connect(Button_ok, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_okClick(); }); });
    connect(Button_close, &QPushButton::clicked, this, [this] { Button_closeClick(); });
}

// Runs after the caller has set the fields; values assigned later would not reach the edits.
void TSetPrintForm::FormShow() {
    Edit_Top->setText(QString::number(TopMargin));
    Edit_Bottom->setText(QString::number(BottomMargin));
    Edit_Left->setText(QString::number(LeftMargin));
    Edit_Right->setText(QString::number(RightMargin));
    Edit_Top->setFocus();
}

void TSetPrintForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Only a plain Enter moves the focus on, so that Enter in an edit does not confirm the dialog.
    if (shift != Qt::NoModifier || (key != Qt::Key_Return && key != Qt::Key_Enter)) return;
    // Enter on a button presses it; elsewhere it moves on.
    if (qobject_cast<QPushButton*>(focusWidget())) return;
    key = 0;
    SelectNext(true);
}

// With a total of 20, typing 8 puts 12 below, and typing 25 puts -5 there, which Button_okClick
// rejects. The negative value is shown meanwhile, not clamped.
void TSetPrintForm::Edit_TopChange() { Edit_Bottom->setText(ReportMargins::Dependent(VerticalTotal, Edit_Top->text())); }

void TSetPrintForm::Edit_LeftChange() {
    Edit_Right->setText(ReportMargins::Dependent(HorizontalTotal, Edit_Left->text()));
}

// The checks run in table order and the first failure stops with its prompt, before any field has
// changed. An empty edit is tested ahead of the zero test because it would also read as zero and
// get the wrong message. Failures of the bottom or right margin send the focus to the top or left
// edit, since the derived ones cannot be typed in.
void TSetPrintForm::Button_okClick() {
    struct Check {
        bool failed;
        const char* prompt;
        TQXEdit* focus;
    };
    const Check checks[] = {
        {Edit_Top->text().trimmed().isEmpty(), "必须输入上边距", Edit_Top},
        {ValueOf(Edit_Top) <= Money(), "上边距不能小于等于零", Edit_Top},
        {ValueOf(Edit_Bottom) <= Money(), "下边距不能小于等于零", Edit_Top},
        {Edit_Left->text().trimmed().isEmpty(), "必须输入左边距", Edit_Left},
        {ValueOf(Edit_Left) <= Money(), "左边距不能小于等于零", Edit_Left},
        {ValueOf(Edit_Right) <= Money(), "右边距不能小于等于零", Edit_Left},
    };
    for (const Check& c : checks) {
        if (!c.failed) continue;
        // The prompts are narrow literals read as UTF-8, so the compiler has to emit them in that
        // encoding.
        QXFun::ShowPrompt(QString::fromUtf8(c.prompt));
        c.focus->setFocus();
        return;
    }
    // Rounding matters for values that came from the fields: a bottom margin given as 7.5 and
    // never recomputed is returned as 8.
    TopMargin = Whole(Edit_Top);
    BottomMargin = Whole(Edit_Bottom);
    LeftMargin = Whole(Edit_Left);
    RightMargin = Whole(Edit_Right);
    // Set last, so the fields are complete by the time the caller sees mrOk.
    setModalResult(mrOk);
}

void TSetPrintForm::Button_closeClick() { setModalResult(mrCancel); }
