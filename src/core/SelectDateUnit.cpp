/*
 * Runs a modal calendar dialog and turns the picked day into text. PickDate gets the opening day
 * from PickDateStart, hands it to the dialog through SetDate, and reads Date() back only after
 * exec() reports acceptance. Inside the dialog the calendar's selected date is the one record of
 * the choice: CalendarChange copies it to the title label, and the four step buttons change it
 * through SetDate. A double click and F3 both press the OK button, so they end in accept(); F4
 * presses the close button and ends in reject().
 */
#include "SelectDateUnit.h"

#include "QXFun.h"
#include "RunContext.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

QToolButton* MakeStepButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph, const char* hint,
                            int x) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 6, 20, 20);
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    // Without focus of its own, a clicked step button leaves the keyboard in the calendar, so the
    // arrow keys carry on from the new date.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The caption is decoded as UTF-8 because it holds Chinese text, the object name as Latin-1. The
// parent owns the button.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

TDateForm::TDateForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DateForm"));
    setWindowTitle(QStringLiteral("日期选择窗口"));
    // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again here to keep this
    // a dialog window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(315, 197);
    setFont(QFont(QStringLiteral("宋体"), 9));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(0, 0, 315, 197);

    m_titleLabel = new QLabel(panel);
    m_titleLabel->setObjectName(QStringLiteral("TitleLabel"));
    m_titleLabel->setGeometry(90, 9, 136, 13);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);

    m_speedButton1 = MakeStepButton(panel, "SpeedButton1", QStyle::SP_MediaSeekBackward, "上一年", 9);
    m_speedButton2 = MakeStepButton(panel, "SpeedButton2", QStyle::SP_MediaSeekForward, "下一年", 29);
    m_prevMonthBtn = MakeStepButton(panel, "PrevMonthBtn", QStyle::SP_ArrowLeft, "上一月", 263);
    m_nextMonthBtn = MakeStepButton(panel, "NextMonthBtn", QStyle::SP_ArrowRight, "下一月", 283);

    m_calendar = new QCalendarWidget(panel);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setGeometry(8, 28, 297, 128);
    m_calendar->setFont(QFont(QStringLiteral("宋体"), 9));
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    // The step buttons above do the navigation.
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(true);
    QPalette pal = m_calendar->palette();
    pal.setColor(QPalette::Base, Qt::white);
    m_calendar->setPalette(pal);
    m_calendar->setSelectedDate(Now().date());

    m_buttonOk = MakeButton(panel, "button_ok", "确定[F3]", QRect(85, 165, 75, 25));
    // Enter presses the default button when no focused child takes the key first.
    m_buttonOk->setDefault(true);
    m_buttonClose = MakeButton(panel, "button_close", "关闭[F4]", QRect(168, 165, 73, 25));

    connect(m_speedButton1, &QToolButton::clicked, this, &TDateForm::SpeedButton1Click);
    connect(m_speedButton2, &QToolButton::clicked, this, &TDateForm::SpeedButton2Click);
    connect(m_prevMonthBtn, &QToolButton::clicked, this, &TDateForm::PrevMonthBtnClick);
    connect(m_nextMonthBtn, &QToolButton::clicked, this, &TDateForm::NextMonthBtnClick);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TDateForm::CalendarChange);
    connect(m_calendar, &QCalendarWidget::activated, this, &TDateForm::CalendarDblClick);
    connect(m_buttonOk, &QPushButton::clicked, this, &TDateForm::button_okClick);
    connect(m_buttonClose, &QPushButton::clicked, this, &TDateForm::button_closeClick);
    // The keys work wherever the focus is inside the dialog.
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, m_buttonOk, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, m_buttonClose, &QPushButton::click);

    // The first selection was made before selectionChanged was connected, so the label has to be
    // filled by a direct call.
    CalendarChange();
}

QDate TDateForm::Date() const { return m_calendar->selectedDate(); }

// An invalid date leaves the selection as it was. The page is turned and the label written even
// when the date equals the present selection, because setSelectedDate alone then changes nothing,
// and the calendar may be showing another month.
void TDateForm::SetDate(const QDate& date) {
    if (!date.isValid()) return;
    m_calendar->setSelectedDate(date);
    m_calendar->setCurrentPage(date.year(), date.month());
    CalendarChange();
}

void TDateForm::FormShow() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // frameGeometry includes the title bar and borders, and move() places that same outer
        // frame, so the whole window is centred and not just its contents.
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    CalendarChange();
}

void TDateForm::CalendarChange() {
    m_titleLabel->setText(Date().toString(QStringLiteral("yyyy-MM-dd")));
}

// Going through the button's click keeps one path to acceptance: whatever is connected to the
// button runs for a double click too.
void TDateForm::CalendarDblClick() { m_buttonOk->click(); }

// QDate's year step turns 29 February into 28 February in a common year, and
// its month step keeps the day within the target month.
void TDateForm::SpeedButton1Click() { SetDate(Date().addYears(-1)); }
// Steps do not always undo each other: 29 February 2024 goes to 28 February 2025, and a step back
// gives 28 February 2024.
void TDateForm::SpeedButton2Click() { SetDate(Date().addYears(1)); }
void TDateForm::PrevMonthBtnClick() { SetDate(Date().addMonths(-1)); }
// The day is not remembered across steps: 31 January 2024 goes to 29 February, and the next step
// to 29 March.
void TDateForm::NextMonthBtnClick() { SetDate(Date().addMonths(1)); }

void TDateForm::button_okClick() { accept(); }
void TDateForm::button_closeClick() { reject(); }

// Centring follows the base class handling and is repeated at each show event, so a position the
// user dragged the window to is not kept.
void TDateForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDateForm::keyPressEvent(QKeyEvent* event) {
    // No button of the dialog is its cancel button, so Esc does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting the event here keeps it from QDialog, whose own handling of Esc would reject
        // the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QDate PickDateStart(const QString& text, const QString& defaultDate) {
    QString t = text;
    // "2024-02-29 10:30": the two characters before the first ":" are the
    // hours, the rest of the time follows it.
    qsizetype colon = t.indexOf(QLatin1Char(':'));
    // In "2024-02-29 10:30" the colon is at index 13, so the first 11 characters stay and trimming
    // drops the blank. A bare "10:30" leaves nothing and falls through to the default date. qMax
    // matters for a colon at index 0 or 1, since left() with a negative count returns the whole
    // text.
    if (colon >= 0) t = t.left(qMax<qsizetype>(0, colon - 2)).trimmed();
    QDate d;
    if (!t.isEmpty()) {
        if (QXFun::TryParseDate(t, d)) return d;
        return Now().date();
    }
    if (QXFun::TryParseDate(defaultDate, d)) return d;
    return Now().date();
}

namespace QXFun {

// An empty result means the dialog was closed without being accepted.
QString PickDate(const QString& text, const QString& defaultDate) {
    QString result;
    TDateForm form;
    form.SetDate(PickDateStart(text, defaultDate));
    // The zero timer fires once exec() runs its event loop, when the window is already shown. With
    // the form as context, the call is dropped if the form is gone by then.
    QTimer::singleShot(0, &form, [&form] { ForceFocus(&form); });
    if (form.exec() == QDialog::Accepted) {
        const QDate d = form.Date();
        // The parts are formatted one by one, so the separator is never read as part of a date
        // format. With "/" as separator, 5 March 2024 gives "2024/03/05".
        const QString sep = RunContext.DateSeparator;
        result = d.toString(QStringLiteral("yyyy")) + sep + d.toString(QStringLiteral("MM")) + sep +
                 d.toString(QStringLiteral("dd"));
    }
    return result;
}

}  // namespace QXFun
