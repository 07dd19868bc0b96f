/*
 * Provides the parts that list windows share: composing and opening the list statement, laying out
 * the right-hand column, and running a batch over the rows. For a list, ChooseOrder settles the
 * order text, ListStatement appends it to the source and conditions, and OpenList runs the result.
 * For a batch, RunBatch holds back messages while a TBatchRun brackets the caller's loop, its
 * constructor preparing the rows and progress display and its destructor restoring them.
 * TEventHook passes a watched object's events to a callback, which keeps the buttons centred when
 * the strip is resized.
 */
#include "ConfiguredListUnit.h"

#include "framework/search/ChoiceUnit.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"

#include <QEvent>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace ConfiguredList {

// The comparison is exact and case-sensitive; any other type name, an empty one included, counts
// as "C".
QString FieldTypeLetter(const QString& type) {
    if (type == u"Integer" || type == u"Float") return QStringLiteral("N");
    if (type == u"Date") return QStringLiteral("D");
    return QStringLiteral("C");
}

// The mark may stand anywhere in the name: "CREATE_DATE" becomes "CREATE_DATE DESC" when
// dateDescending is set, while "EDIT_NAME" stays as it is.
QString SortTerm(const QString& column, bool dateDescending) {
    return column.contains(QLatin1String("_DATE")) && dateDescending ? column + QStringLiteral(" DESC") : column;
}

// The source must not carry a WHERE of its own, and orderText must bring its leading space because
// it is appended as it stands. Source "SELECT * FROM T", search "A = ?", filter "B = ?" and order
// " ORDER BY A" give "SELECT * FROM T WHERE A = ? AND B = ? ORDER BY A". The conditions are not
// bracketed here, so one with a top-level OR must bring its own brackets.
TSqlCondition ListStatement(const QString& source, const TSqlCondition& search, const TSqlCondition& filter,
                            const QString& orderText) {
    TSqlCondition s{source, {}};
    if (!search.empty() && !filter.empty())
        s.text += QStringLiteral(" WHERE ") + search.text + QStringLiteral(" AND ") + filter.text;
    else if (!search.empty())
        s.text += QStringLiteral(" WHERE ") + search.text;
    else if (!filter.empty())
        s.text += QStringLiteral(" WHERE ") + filter.text;
    // The parameters follow the order of the conditions in the text, search before filter;
    // swapping one without the other would bind values to the wrong places.
    s.params = search.params + filter.params;
    s.text += orderText;
    return s;
}

// An order already chosen is kept without a question. The fallback serves both when there are no
// captions to offer and when the question yields nothing.
void ChooseOrder(QString& sortText, const QStringList& captions, const QStringList& terms, const QString& fallback,
                 const QString& alias) {
    if (sortText.isEmpty() && !captions.isEmpty())
        sortText = ChooseSortOrder(captions, terms, alias, QStringLiteral("排序方式选择"));
    if (sortText.isEmpty()) sortText = fallback;
}

// The old result is closed before the text and parameters are replaced. Controls are disabled only
// around the opening, and are enabled again on both the normal and the failing path.
void OpenList(TQXQuery* query, const TSqlCondition& statement) {
    query->CloseQuery();
    query->SetSQLText(statement.text);
    query->SetParams(statement.params);
    query->DisableControls();
    try {
        query->OpenQuery();
    } catch (...) {  // by hand: EnableControls emits, and a slot that throws must not run while unwinding
        query->EnableControls();
        throw;
    }
    query->EnableControls();
}

void ShowConditionLabel(QLabel* label, const QString& text, int width) {
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
}

// A half pixel is rounded away from zero: a strip 101 wide with an inner width of 40 leaves 30.5,
// so the inner widget moves to 31. Its vertical position is kept.
void CentreInStrip(QWidget* strip, QWidget* inner) {
    inner->move(static_cast<int>(std::lround((strip->width() - inner->width()) / 2.0)), inner->y());
}

TRightColumn AddRightColumn(QWidget* parent, QBoxLayout* body, const TRightColumnParts& parts,
                            const std::function<QWidget*(QWidget* column)>& grid) {
    TRightColumn c;
    c.Panel = new QFrame(parent);
    c.Panel->setObjectName(QStringLiteral("Panel_Right"));
    auto* column = new QVBoxLayout(c.Panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    body->addWidget(c.Panel, 1);
    c.Label = new QLabel(parts.LabelText, c.Panel);
    c.Label->setObjectName(parts.LabelName);
    c.Label->setAlignment(Qt::AlignCenter);
    column->addWidget(c.Label, 0, Qt::AlignHCenter);
    // The callback creates the grid with this column as parent; the stretch of 1 gives it the
    // height that the label and strip leave over.
    column->addWidget(grid(c.Panel), 1);

    c.Strip = new QFrame(c.Panel);
    c.Strip->setObjectName(parts.StripName);
    c.Strip->setFixedHeight(parts.StripHeight);
    c.ButtonFrame = new QFrame(c.Strip);
    if (!parts.ButtonsName.isEmpty()) c.ButtonFrame->setObjectName(parts.ButtonsName);
    int left = 0;
    for (const auto& [name, caption] : parts.Buttons) {
        // The gap goes between buttons only. Three buttons 80 wide with a gap of 5 start at 0, 85
        // and 170, and the frame becomes 250 wide.
        if (left > 0) left += parts.ButtonGap;
        auto* b = new QPushButton(caption, c.ButtonFrame);
        b->setObjectName(name);
        b->setGeometry(left, 0, parts.ButtonWidth, parts.ButtonHeight);
        left += parts.ButtonWidth;
        c.Buttons << b;
    }
    c.ButtonFrame->setFixedSize(left, parts.ButtonHeight);
    // Only the vertical position set here lasts; centring on resize replaces the horizontal one.
    c.ButtonFrame->move(0, parts.ButtonTop);
    column->addWidget(c.Strip);
    // The hook outlives the local `c`, so the lambda captures copies of the two pointers.
    QFrame* strip = c.Strip;
    QFrame* buttons = c.ButtonFrame;
    // A child of the strip: it goes with it.
    const bool oddRight = parts.OddPixelRight;
    new TEventHook(strip, [strip, buttons, oddRight](QEvent* e) {
        if (e->type() != QEvent::Resize) return;
        // Integer division drops the half pixel: with 61 pixels to spare the buttons start at 30
        // and the odd pixel falls on the right, whereas CentreInStrip would start them at 31.
        if (oddRight) buttons->move((strip->width() - buttons->width()) / 2, buttons->y());
        else CentreInStrip(strip, buttons);
    });
    return c;
}

// Returns 0 when nothing is to be run. The backup question comes before the check of the right, so
// the refusal is shown only to a user who answered yes.
int ChooseBatch(bool right, const QString& refusal) {
    if (!QXFun::AskYesNo(QStringLiteral("请在批处理前做个数据备份，以便批处理过程中发生错误时用数据备份恢复数据，是否已经备份过数据")))
        return 0;
    if (!right) {
        QXFun::ShowPrompt(refusal);
        return 0;
    }
    return ChooseQueryOf3(QStringLiteral("批量移动"), QStringLiteral("批量删除"), QStringLiteral("批量导入"),
                          QStringLiteral("操作选择"));
}

// DisableControls comes last: if an earlier step throws, the destructor does not run, and the
// controls have not been disabled yet.
TBatchRun::TBatchRun(TQXQuery* rows, const QString& caption, TOptionKind kind, int count) : m_rows(rows) {
    m_progress.setCaption(caption);
    m_progress.setKind(kind);
    m_progress.setStoppable(true);
    m_progress.SetMax1(count);
    m_progress.SetProgressBar1(true);
    m_progress.Start();
    m_rows->First();
    m_rows->DisableControls();
}

// A record still being edited is cancelled first, while the flags set by the loop still apply. The
// three flags then become false whatever they were before the run, so a caller cannot carry them
// across a batch.
TBatchRun::~TBatchRun() {
    try {
        if (m_rows->Editing()) m_rows->CancelRecord();
    } catch (...) {
        // Unwinding already: the error that ended the loop is reported.
    }
    m_rows->InternalChange = false;
    m_rows->LocalOnly = false;
    m_rows->SkipDeleteQuestion = false;
    m_rows->EnableControls();
    m_progress.Stop();
}

// This only reports the stop; the loop has to act on a true result itself.
bool TBatchRun::StopAt(int i) {
    m_progress.SetPosition1(i);
    return m_progress.IsCancelled();
}

// The result is whatever the loop returns. The inner scope matters: `run` is destroyed before
// Release on both paths, so the controls are back and the progress display is stopped when the
// held messages appear.
bool RunBatch(TQXQuery* rows, const QString& caption, TOptionKind kind, int count,
              const std::function<bool(TBatchRun&)>& loop) {
    QXFun::THeldMessages held;
    bool completed = false;
    try {
        TBatchRun run(rows, caption, kind, count);
        completed = loop(run);
    } catch (...) {  // by hand: Release shows the held messages, which must not happen while unwinding
        held.Release();
        throw;
    }
    held.Release();
    return completed;
}

}  // namespace ConfiguredList

// The watched object becomes the parent, so a hook nobody keeps is deleted along with it.
TEventHook::TEventHook(QObject* watched, std::function<void(QEvent*)> handler)
    : QObject(watched), m_handler(std::move(handler)) {
    watched->installEventFilter(this);
}

// The handler runs before the watched object handles the event, and false lets that handling go
// on. A widget already has its new size when its resize event arrives, so handlers can read its
// width.
bool TEventHook::eventFilter(QObject*, QEvent* event) {
    m_handler(event);
    return false;
}
