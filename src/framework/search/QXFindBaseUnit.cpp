/*
 * Drives the window that the search dialogs share, from the field descriptions to a bound
 * condition. FillBoxes offers the fields and relations; choosing a field runs FieldChange, which
 * resets the inputs, shows the one the field needs and stores the length limit that PasteFits and
 * Values use later. BuildChosen gathers the inputs, has BuildFindCondition turn them into a
 * fragment, and shows its prompt on a refusal. The component's Run copies its settings into the
 * window, fills and preselects the boxes, and lends the window to its opener while it is shown.
 */
#include "QXFindBaseUnit.h"

#include "framework/controls/ImesFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/SelectDateUnit.h"

#include "platform/CodePage.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace {

// These labels are compared with the texts in the relation box, so they must match the captions in
// DefaultFindRelations.
const QString kLike = QStringLiteral("相似");
const QString kEquals = QStringLiteral("等于");

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

template <class T>
T* Named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Edits draw with the Text role and labels with WindowText; setting both lets one helper serve
// either kind of widget.
void SetTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// The window of the nearest widget among the component and its owners;
// without one, the window in front.
QWidget* OpenerWindow(QObject* owner) {
    for (QObject* o = owner; o; o = o->parent())
        if (o->isWidgetType()) return static_cast<QWidget*>(o)->window();
    return QApplication::activeWindow();
}

// The search window lives with its component, which owns it. For one run it
// is a dialog of the window that opened it, centred on it, so that it
// opens over that window and stays above it; afterwards it is nobody's
// child again, and no window closing under it can take it along.
class TOwnedForRun {
public:
    TOwnedForRun(TForm* form, QWidget* opener) : m_form(form) {
        // Without an opener, or when the window itself is in front, there is nothing to lend it to
        // and it stays where it is.
        if (!opener || opener == form) return;
        // A window that already has a parent is centred but not lent, so the destructor leaves
        // that parent in place.
        if (!form->parentWidget()) {
            // The flags are passed again because setParent without them would turn the dialog into
            // a control embedded in the opener.
            form->setParent(opener, form->windowFlags());
            m_lent = true;
        }
        form->CentreOver(opener);
    }
    ~TOwnedForRun() {
        // The guarded pointer is null if the window was destroyed during the run, and then there
        // is nothing to give back.
        if (m_form && m_lent) m_form->setParent(nullptr, m_form->windowFlags());
    }
    // A copy would give the window back twice, the first time too early.
    TOwnedForRun(const TOwnedForRun&) = delete;
    TOwnedForRun& operator=(const TOwnedForRun&) = delete;

private:
    QPointer<TForm> m_form;
    bool m_lent = false;
};

}  // namespace

TFindConnectNamearray DefaultFindRelations() {
    TFindConnectNamearray r(5);
    const char* const rows[][2] = {{"Like", "相似"}, {"=", "等于"}, {"<>", "不等于"}, {"<=", "小于等于"}, {">=", "大于等于"}};
    for (int i = 0; i < 5; ++i) r[i] = {QString::fromLatin1(rows[i][0]), QString::fromUtf8(rows[i][1])};
    return r;
}

// ---- the window ---------------------------------------------------------------------

TQXFindBaseForm::TQXFindBaseForm(QWidget* owner) : TForm(owner) {
    // A dialog of whichever window runs the search (see TFindDialogBase::Run).
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("查找窗口"));
    setKeyPreview(true);
    Connections = DefaultFindRelations();
    // Created in tab order: Enter moves along it.
    Label_Field = MakeLabel(this, "Label_Field", "查找字段");
    ComboBox1 = Named(new QComboBox(this), "ComboBox1");
    Label_Relation = MakeLabel(this, "Label_Relation", "查找关系");
    ComboBox2 = Named(new QComboBox(this), "ComboBox2");
    Label_Value = MakeLabel(this, "Label_Value", "查找值");
    Inputs = Named(new QWidget(this), "Inputs");
    TextEdit = Named(new TQXEdit(Inputs), "TextEdit");
    DateEdit = Named(new TQXComboEdit(Inputs), "DateEdit");
    DateEdit->setGlyphKind(gkEllipsis);
    ComboBox3 = Named(new TQXComboBox(Inputs), "ComboBox3");
    ComboBox3->setEditable(false);
    Label_Year = MakeLabel(Inputs, "Label_Year", "查找年份");
    YearEdit = Named(new TQXEdit(Inputs), "YearEdit");
    YearEdit->setEditType(etInteger);
    YearEdit->setMaxLength(4);
    Label_Month = MakeLabel(Inputs, "Label_Month", "查找月份");
    MonthEdit = Named(new TQXEdit(Inputs), "MonthEdit");
    MonthEdit->setEditType(etInteger);
    MonthEdit->setMaxLength(2);
    auto* row = new QHBoxLayout(Inputs);
    row->setContentsMargins(0, 0, 0, 0);
    // The inputs share one row, and hidden widgets take no room in a layout, so the visible input
    // fills the same place whichever kind is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{TextEdit, DateEdit, ComboBox3, Label_Year, YearEdit, Label_Month,
                                                      MonthEdit})
        row->addWidget(w);
    SureButton = Named(new QPushButton(QStringLiteral("确认[F3]"), this), "SureButton");
    CloseButton = Named(new QPushButton(QStringLiteral("关闭[F12]"), this), "CloseButton");
    AllDataButton = Named(new QPushButton(QStringLiteral("全部数据"), this), "AllDataButton");
    ShowInput(TFindInput::Text);

    // The signal also fires when the program changes the index, which is why FillBoxes, ClearBoxes
    // and Run block it while they work.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { RunGuarded(this, [this] { FieldChange(); }); });
    DateEdit->OnButtonClick = [this](QObject*) { RunGuarded(this, [this] { ValueButtonClick(); }); };
    connect(CloseButton, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// The grid has no parent yet; the caller must install it in a window's layout, which then takes
// ownership.
QGridLayout* TQXFindBaseForm::InputGrid() {
    auto* grid = new QGridLayout;
    grid->addWidget(Label_Field, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(Label_Relation, 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(Label_Value, 2, 0);
    grid->addWidget(Inputs, 2, 1);
    // The boxes take the width the captions leave, whichever input shows: a
    // value list alone would not claim it, and the captions would grow.
    grid->setColumnStretch(1, 1);
    return grid;
}

// Kind Y is offered under its ValueList text. FillBoxes and ChosenField both use this function, so
// the caption shown is the one searched for.
QString TQXFindBaseForm::OfferedCaption(const TFieldsData& d) {
    return d.FindKind == QLatin1String("Y") ? d.ValueList : d.DisplayName;
}

void TQXFindBaseForm::FormShow() {
    // After Run this finds FieldsChanged already cleared and does nothing, so the preselection
    // survives the show.
    FillBoxes();
    activateWindow();
    raise();
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TQXFindBaseForm::FillBoxes() {
    // Unchanged fields keep the boxes, and with them the user's last choices.
    if (!FieldsChanged) return;
    // Adding the first item to an empty combo box selects it, which would run FieldChange on a
    // half-filled window.
    const QSignalBlocker block(ComboBox1);
    ClearBoxes();
    for (const TFieldsData& d : Fields)
        if (!d.DisplayName.isEmpty() && !d.FindKind.isEmpty()) ComboBox1->addItem(OfferedCaption(d));
    for (const TFindConnectTypeName& r : Connections) ComboBox2->addItem(r.DisplayName);
    // Undoes that automatic selection, so the user starts with no field and no relation chosen.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    FieldsChanged = false;
}

void TQXFindBaseForm::ClearBoxes() {
    // Blockers nest: when this one ends it restores the state it found, so signals stay blocked
    // for the rest of FillBoxes.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox2->clear();
    ClearValueInputs();
}

void TQXFindBaseForm::ClearValueInputs() {
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{TextEdit, DateEdit, YearEdit, MonthEdit}) e->clear();
    ComboBox3->clear();
    // The last pop-up's key belongs to the field it was picked for and must not be bound for
    // another one.
    PopupValue.clear();
    PopupId = TSqlCondition();
}

// Searches by caption because box rows and Fields do not run in step: if Fields[1] has no display
// name, row 1 of the box is Fields[2]. The filter must stay the same as in FillBoxes. The pointer
// goes into Fields and is good until that list is replaced; with no choice it is null.
const TFieldsData* TQXFindBaseForm::ChosenField() const {
    const QString chosen = ComboBox1->currentText();
    if (chosen.isEmpty()) return nullptr;
    for (const TFieldsData& d : Fields)
        if (!d.DisplayName.isEmpty() && !d.FindKind.isEmpty() && OfferedCaption(d) == chosen) return &d;
    return nullptr;
}

// Translates the label shown into the operator used in the condition; an empty box or an unknown
// label gives an empty operator.
QString TQXFindBaseForm::ChosenOperator() const {
    const QString label = ComboBox2->currentText();
    for (const TFindConnectTypeName& r : Connections)
        if (!label.isEmpty() && r.DisplayName == label) return r.Operator;
    return QString();
}

// The row is looked up each time because removing "相似" shifts the others: in the default list "等于"
// is row 1 with it and row 0 without. A label that is not in the box gives -1 and empties the
// choice.
void TQXFindBaseForm::SelectRelation(const QString& label) { ComboBox2->setCurrentIndex(ComboBox2->findText(label)); }

// The box stays disabled until FieldChange, or the pop-up button of a BF field, enables it again.
void TQXFindBaseForm::FixRelation() {
    SelectRelation(kEquals);
    ComboBox2->setEnabled(false);
}

void TQXFindBaseForm::ShowInput(TFindInput input) {
    // None also shows the text box, so the place beside the captions is not left blank.
    TextEdit->setVisible(input == TFindInput::Text || input == TFindInput::None);
    DateEdit->setVisible(input == TFindInput::Box);
    ComboBox3->setVisible(input == TFindInput::List);
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Year, YearEdit, Label_Month, MonthEdit})
        w->setVisible(input == TFindInput::YearMonth);
    // Year and month bring their own captions, which replace the common one.
    Label_Value->setVisible(input != TFindInput::YearMonth);
}

void TQXFindBaseForm::SetValueColour(TFindValueColour colour) {
    // Normal reads the window's palette, not the box's, because the box may still carry the red or
    // blue of the previous field.
    const QColor c = colour == TFindValueColour::Red    ? QColor(Qt::red)
                     : colour == TFindValueColour::Blue ? QColor(Qt::blue)
                                                        : palette().color(QPalette::WindowText);
    SetTextColour(DateEdit, c);
    SetTextColour(Label_Value, c);
}

void TQXFindBaseForm::FieldChange() {
    // First everything the previous field may have changed is put back, then the new field's setup
    // is applied on top. A setting added below needs its reset up here, or it leaks into the next
    // field.
    ClearValueInputs();
    TextEdit->setEditType(etString);
    ComboBox2->setEnabled(true);
    DateEdit->setReadOnly(false);
    SetValueColour(TFindValueColour::Normal);
    // An earlier field may have removed "相似", so it returns to the top. The count check leaves a
    // box without relations empty.
    if (ComboBox2->count() > 0 && ComboBox2->findText(kLike) < 0) ComboBox2->insertItem(0, kLike);

    const TFieldsData* d = ChosenField();
    FindKind = d ? d->FindKind : QString();
    FieldName = d ? d->FieldName : QString();
    // Set before the early return, so that the limit is valid with no field chosen too.
    m_valueLimit = kFindValueMaxBytes;
    if (!d) {
        ShowInput(TFindInput::Text);
        return;
    }
    const TFindSetup s = FindSetupOf(*d);
    ShowInput(s.Input);
    // The boxes take what the column holds; a number keeps the number
    // box's own bound.
    m_valueLimit = FindValueLimit(*d, QString::fromLatin1(kDatabaseName));
    TextEdit->setMaxLength(s.NumbersOnly ? 0 : m_valueLimit);
    DateEdit->setMaxLength(m_valueLimit);
    if (s.NumbersOnly) TextEdit->setEditType(etFloat);
    if (s.RemoveLike) {
        const int at = ComboBox2->findText(kLike);
        // Removing the chosen item leaves the box empty, not on its neighbour.
        const bool chosen = at >= 0 && ComboBox2->currentIndex() == at;
        if (at >= 0) ComboBox2->removeItem(at);
        if (chosen) ComboBox2->setCurrentIndex(-1);
    }
    if (s.RelationFixed) FixRelation();
    else if (s.RelationEquals) SelectRelation(kEquals);
    DateEdit->setReadOnly(s.ReadOnly);
    SetValueColour(s.Colour);
    if (d->FindKind == QLatin1String("B") || d->FindKind == QLatin1String("BLS")) {
        // Empty parts are dropped, so "甲;乙;" gives two entries. The first of them would be
        // selected on its own, hence the reset to -1 afterwards.
        ComboBox3->addItems(d->ValueList.split(QLatin1Char(';'), Qt::SkipEmptyParts));
        ComboBox3->setCurrentIndex(-1);
    } else if (s.FilledBySql && SelectSQL) {
        // The handler gets a copy, so FieldName stays as chosen whatever the handler does with the
        // name.
        QString name = FieldName;
        SelectSQL(name, ComboBox3);
    }
}

// Runs from the box's button and from Enter in the box. A date field opens the calendar and writes
// the date as text; a pop-up field asks the window's handler for a value and an ID; other kinds do
// nothing.
void TQXFindBaseForm::ValueButtonClick() {
    const TFieldsData* d = ChosenField();
    if (!d) return;
    const TFindSetup s = FindSetupOf(*d);
    if (s.DatePicker) {
        TDateForm form(this);
        form.setWindowTitle(QStringLiteral("日期选择窗口"));
        form.button_ok()->setText(QStringLiteral("确认[F3]"));
        form.button_close()->setText(QStringLiteral("关闭[F12]"));
        // The shortcut is a child of the date window and goes away with it.
        connect(new QShortcut(QKeySequence(Qt::Key_F12), &form), &QShortcut::activated, form.button_close(),
                &QPushButton::click);
        // An invalid colour means none was set, and the calendar keeps its own.
        if (CalendarColor.isValid()) {
            QPalette p = form.Calendar()->palette();
            p.setColor(QPalette::Base, CalendarColor);
            form.Calendar()->setPalette(p);
        }
        // A default-constructed font likewise stands for no choice.
        if (PickerFont != QFont()) form.setFont(PickerFont);
        form.SetDate(PickDateStart(DateEdit->text(), QString()));
        if (form.exec() == QDialog::Accepted) {
            const QString sep = RunContext.DateSeparator.isEmpty() ? QStringLiteral("-") : RunContext.DateSeparator;
            // Both %1 marks take the separator, and the quotes keep it literal in the date format.
            // With "-" the format is yyyy'-'MM'-'dd, and 5 March 2024 becomes 2024-03-05.
            DateEdit->setText(form.Date().toString(QStringLiteral("yyyy'%1'MM'%1'dd").arg(sep)));
        }
        return;
    }
    if (!s.Popup) return;
    // An earlier result may have fixed the relation for this field; a new pick starts with the box
    // free again.
    if (d->FindKind == QLatin1String("BF")) ComboBox2->setEnabled(true);
    if (!PopupWindow) return;
    QString value = DateEdit->text();
    TSqlCondition id;
    QString name = FieldName;
    PopupWindow(value, id, name);
    // Stored even when the handler returned no ID, so a cancelled pop-up drops the key picked
    // before. The box keeps its text in that case.
    PopupValue = value;
    PopupId = id;
    if (!id.empty()) DateEdit->setText(value);
}

void TQXFindBaseForm::ApplyColors(const QColor& notOnFocus, const QColor& onFocus, const QColor& color) {
    for (TQXEdit* e : {TextEdit, YearEdit, MonthEdit}) {
        e->setColor(notOnFocus);
        e->setColorOnFocus(onFocus);
    }
    DateEdit->setColor(notOnFocus);
    DateEdit->setColorOnFocus(onFocus);
    ComboBox3->setColor(notOnFocus);
    ComboBox3->setColorOnFocus(onFocus);
    // The calendar is created on each click, so its colour is kept here until then.
    CalendarColor = color;
}

// Takes the hidden inputs along as well; FieldChange emptied them, so they bring nothing over from
// an earlier field.
TFindValues TQXFindBaseForm::Values() const {
    TFindValues v;
    v.Operator = ChosenOperator();
    v.Text = TextEdit->text();
    v.List = ComboBox3->currentText();
    v.Box = DateEdit->text();
    v.Year = YearEdit->text();
    v.Month = MonthEdit->text();
    v.PopupValue = PopupValue;
    v.PopupId = PopupId;
    v.MaxBytes = m_valueLimit;
    return v;
}

void TQXFindBaseForm::FocusInput(TFindFocus focus) {
    QWidget* w = nullptr;
    switch (focus) {
    case TFindFocus::Field: w = ComboBox1; break;
    case TFindFocus::Relation: w = ComboBox2; break;
    case TFindFocus::Text: w = TextEdit; break;
    case TFindFocus::Box: w = DateEdit; break;
    case TFindFocus::Year: w = YearEdit; break;
    case TFindFocus::Month: w = MonthEdit; break;
    case TFindFocus::List: w = ComboBox3; break;
    case TFindFocus::Logic:
    case TFindFocus::None: break;
    }
    // A fixed relation box is disabled and cannot take the focus; the focus then stays where it
    // was. Logic has no input in this base window.
    if (w && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
}

// Returns true with a usable fragment in result. The checks run in the order of the boxes, so the
// user is led to the first gap; a refusal shows its prompt before moving the focus. False without
// a prompt is possible when no fragment was built.
bool TQXFindBaseForm::BuildChosen(TFindResult& result) {
    auto refuse = [this](const char* prompt, TFindFocus focus) {
        QXFun::ShowPrompt(QString::fromUtf8(prompt));
        FocusInput(focus);
        return false;
    };
    if (ComboBox1->currentText().isEmpty()) return refuse("必须有一个查找字段", TFindFocus::Field);
    if (ComboBox2->currentText().isEmpty()) return refuse("必须有一个查找关系", TFindFocus::Relation);
    const TFieldsData* d = ChosenField();
    if (!d) return false;
    result = BuildFindCondition(*d, Values());
    if (!result.Prompt.isEmpty()) {
        QXFun::ShowPrompt(result.Prompt);
        FocusInput(result.Focus);
        return false;
    }
    if (result.RelationFixed) FixRelation();
    return !result.Fragment.empty();
}

// Works out the text as it would stand after the paste, a selection being replaced, and measures
// it in GBK bytes, where a Chinese character counts two. With a limit of 10 and "CD" selected in
// "ABCDEF", three pasted Chinese characters give 4 + 6 = 10 and fit; four give 12 and are refused.
bool TQXFindBaseForm::PasteFits(QLineEdit* box) {
    const QString pasted = QApplication::clipboard()->text();
    const QString text = box->text();
    const QString result = box->hasSelectedText()
                               ? text.left(box->selectionStart()) + pasted + text.mid(box->selectionEnd())
                               : text.left(box->cursorPosition()) + pasted + text.mid(box->cursorPosition());
    if (CodePage::GbkLength(result) <= m_valueLimit) return true;
    QXFun::ShowPrompt(FindValueTooLong(m_valueLimit));
    return false;
}

// A branch that uses a key sets it to 0; a key left unchanged goes on to its normal handling. The
// paste check comes first and acts on a refusal alone, so a paste that fits passes through
// untouched.
void TQXFindBaseForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    QWidget* f = focusWidget();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool paste = (key == Qt::Key_V && (shift & Qt::ControlModifier)) ||
                       (key == Qt::Key_Insert && (shift & Qt::ShiftModifier));
    if (paste && (f == TextEdit || f == DateEdit) && !static_cast<QLineEdit*>(f)->isReadOnly() &&
        !PasteFits(static_cast<QLineEdit*>(f))) {
        key = 0;
    } else if (key == Qt::Key_F3) {
        if (SureButton->isEnabled()) SureButton->click();
        key = 0;
    } else if (key == Qt::Key_F12) {
        CloseButton->click();
        key = 0;
    } else if (enter && f == DateEdit && DateEdit->isVisible()) {
        // In the value box Enter opens the picker instead of moving on, so this test must come
        // before the general one.
        ValueButtonClick();
        key = 0;
    } else if (f == ComboBox1 || f == ComboBox2 || f == TextEdit || f == YearEdit || f == MonthEdit ||
               f == ComboBox3) {
        // Enter moves on in any of these inputs, while Left and Right do so where ArrowsMove
        // allows it, since an edit may need them for its cursor.
        const bool arrows = ArrowsMove(f);
        if (enter || (arrows && key == Qt::Key_Right)) {
            SelectNext(true);
            key = 0;
        } else if (arrows && key == Qt::Key_Left) {
            SelectNext(false);
            key = 0;
        }
    }
}

// ---- the component --------------------------------------------------------------------

TFindDialogBase::TFindDialogBase(QObject* owner) : QObject(owner) {}

// The relation box shows the new list after the next FillBoxes that finds FieldsChanged set.
void TFindDialogBase::SetConnections(const TFindConnectNamearray& relations) { Window()->Connections = relations; }

bool TFindDialogBase::GetAllData() const { return Window()->AllData; }

bool TFindDialogBase::Run(bool preselectOnlyWhenEmpty) {
    TQXFindBaseForm* w = Window();
    // Copied on every run, so handlers and colours changed on the component between two searches
    // take effect.
    w->SqlType = SqlType;
    w->PopupWindow = PopupWindow;
    w->SelectSQL = SelectSQL;
    w->ApplyColors(ColorNotOnFocus, ColorOnFocus, Color);
    SetFormImeName(w, ImeName());
    // Filled now, so that the preselection is not emptied by the show.
    w->FillBoxes();
    // With true, a field left from the last search wins over the preset one; with false, the
    // presets are applied on every run.
    if (!preselectOnlyWhenEmpty || w->ComboBox1->currentText().isEmpty()) {
        if (FieldIndex != -1) {
            // FieldChange is called by hand because selecting the row that is already current
            // sends no signal; the block prevents a second call when the row does change.
            const QSignalBlocker block(w->ComboBox1);
            w->ComboBox1->setCurrentIndex(FieldIndex);
            w->FieldChange();
        }
        // Comes after FieldChange, which may itself select or remove a relation.
        if (ConnectionIndex != -1) w->ComboBox2->setCurrentIndex(ConnectionIndex);
    }
    w->setWindowTitle(Caption + QStringLiteral("查找窗口"));
    w->AllDataButton->setVisible(!AllDataSQL.isEmpty());
    // Lives until the modal loop has ended, so the window is given back even if an exception
    // leaves Run.
    const TOwnedForRun owned(w, OpenerWindow(parent()));
    return w->ShowModal() == mrOk;
}
