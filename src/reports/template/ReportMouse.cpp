/*
 * Turns mouse events on a report view into selections, edge drags and in-place text editing on the
 * edit model. Press picks a mode from the zone under the pointer, Move acts by that mode and
 * Release ends it, with the press point in m_anchor fixing what is dragged. During an edge drag
 * the held guide position is also stored as the model's mouse point, and Release reads the final
 * position back from there. A double-click opens the editor, whose changes are cut to the byte
 * cap, written to the cell and followed by a new layout. Event points arrive in window pixels and
 * pass through PagePoint before the model sees them.
 */
#include "ReportMouse.h"

#include "ReportEditing.h"
#include "ReportPaint.h"
#include "ReportTextLayout.h"

#include "platform/CodePage.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// The editor breaks lines with LF, the cell with CR LF.
QString CellTextOf(QString editorText) {
    // Every kind of break is brought to LF first. Without that, a CR LF already in the text would
    // come out as CR CR LF.
    editorText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    editorText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return editorText.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QString EditorTextOf(QString cellText) {
    cellText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return cellText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// GBK bytes of the text as the cell keeps it: a line break is CR LF.
int CellBytes(QStringView editorText) {
    // The editor holds a break as a single LF, so one more byte is added for the CR that
    // CellTextOf puts before it.
    return CodePage::GbkLength(editorText.toString()) + int(editorText.count(QLatin1Char('\n')));
}

// The longest start of the text within the bytes, never half a character.
qsizetype FittingStart(const QString& text, int bytes) {
    qsizetype i = 0;
    // Takes whole characters while they fit and lowers the remaining bytes as it goes. With 3
    // bytes left and two characters of 2 bytes each, the first is taken, 1 byte remains and the
    // second stops the loop. A surrogate pair is measured and taken as one step of 2 units.
    while (i < text.size()) {
        const qsizetype step = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (CellBytes(QStringView(text).sliced(i, step)) > bytes) break;
        bytes -= CellBytes(QStringView(text).sliced(i, step));
        i += step;
    }
    return i;
}

struct Fitted {
    QString text;
    qsizetype cursor = 0;
};

// The editor's new text held to the cell's byte cap, as an edit control
// with a limit takes it: of what was typed or pasted over the previous text
// only as much goes in as the cap leaves room for.
Fitted FitToCap(const QString& previous, const QString& next, int maxBytes) {
    // The edit is found by comparison: what both texts share at the start and at the end was there
    // before, and the run between is what came in.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(previous.size(), next.size());
    while (prefix < shorter && previous[prefix] == next[prefix]) ++prefix;
    qsizetype suffix = 0;
    // The bound keeps the suffix from overlapping the prefix. From "aa" to "aaa" the prefix is 2,
    // so the suffix must stay 0 and the inserted run is the third "a".
    while (suffix < shorter - prefix && previous[previous.size() - 1 - suffix] == next[next.size() - 1 - suffix])
        ++suffix;
    // Never split a surrogate pair at either end of the inserted run.
    if (prefix > 0 && next[prefix - 1].isHighSurrogate()) --prefix;
    if (suffix > 0 && next[next.size() - suffix].isLowSurrogate()) --suffix;
    const QString head = next.left(prefix), tail = next.right(suffix);
    const QString inserted = next.mid(prefix, next.size() - prefix - suffix);
    // The kept parts are paid for first. With a cap of 10 bytes, a head of 4 and a tail of 3, the
    // inserted run may use 3.
    const int room = maxBytes - CellBytes(head) - CellBytes(tail);
    // Head and tail both come from the previous text, so they exceed the cap only if that text was
    // already too long. Then the new text is simply cut at its end.
    if (room < 0) {
        const QString capped = next.left(FittingStart(next, maxBytes));
        return {capped, capped.size()};
    }
    const QString taken = inserted.left(FittingStart(inserted, room));
    return {head + taken + tail, prefix + taken.size()};
}

}  // namespace

TReportMouse::TReportMouse(TReportMouseHost& host)
    : m_host(host), m_view(host.MouseView()), m_model(host.MouseModel()) {}

// The editor is a child of the view. If the view has gone first, the QPointer is already null and
// the delete does nothing.
TReportMouse::~TReportMouse() { delete m_editor; }

QPoint TReportMouse::PagePoint(QPoint window) const {
    const int zoom = m_model.Zoom();
    // Undoes the zoom in whole numbers: window x 150 at zoom 200 is page x 75. The zoom must not
    // be 0.
    return {window.x() * 100 / zoom, window.y() * 100 / zoom};
}

// ---- buttons -------------------------------------------------------------------

void TReportMouse::Press(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // At another zoom the click is used up by the reset: it neither selects nor starts a drag, and
    // an open editor stays open.
    if (m_model.Zoom() != 100) {
        m_model.SetZoom(100);
        m_host.MouseResetZoom();
        return;
    }
    if (m_editor) {
        // The text has to be stored while the model still names the editing cell, because
        // CloseEditor does not read the editor and the cell is cleared right after it.
        if (TReportCell* cell = m_model.EditingCell()) cell->SetCellText(CellTextOf(m_editor->toPlainText()));
        CloseEditor();
        m_model.SetEditingCell(nullptr);
        m_view.setFocus(Qt::MouseFocusReason);
    }
    const QPoint p = PagePoint(event->position().toPoint());
    m_anchor = p;
    // UpdateGuide replaces only the coordinate being dragged, so the other one stays as set here.
    m_model.SetMousePoint(p);
    switch (m_model.DragZoneAt(p)) {
    case TCellZone::BottomEdge:
        // The mode must be set before the guide is worked out, since HeldGuide and UpdateGuide
        // both read it to choose the axis.
        m_mode = Mode::RowEdge;
        m_view.setCursor(Qt::SizeVerCursor);
        UpdateGuide(HeldGuide(p));
        break;
    case TCellZone::RightEdge:
        m_mode = Mode::ColumnEdge;
        m_view.setCursor(Qt::SizeHorCursor);
        UpdateGuide(HeldGuide(p));
        break;
    default:
        m_mode = Mode::Select;
        // Shift alone adds to the selection; with any other key held too it
        // starts afresh.
        m_model.SelectAt(p, event->modifiers() == Qt::ShiftModifier);
        break;
    }
}

void TReportMouse::Move(QMouseEvent* event) {
    const QPoint p = PagePoint(event->position().toPoint());
    switch (m_mode) {
    case Mode::None:
        SetCursorFor(p);
        break;
    case Mode::Select:
        // The band runs from the press point to the present one, and Shift is read again at each
        // move.
        m_model.SelectBand(m_anchor, p, event->modifiers() == Qt::ShiftModifier);
        break;
    case Mode::RowEdge:
    case Mode::ColumnEdge:
        UpdateGuide(HeldGuide(p));
        break;
    }
}

void TReportMouse::Release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The mode is cleared before the repaint is requested, so that PaintOverlay no longer draws
    // the guide.
    const Mode mode = std::exchange(m_mode, Mode::None);
    if (mode == Mode::RowEdge || mode == Mode::ColumnEdge) {
        // This is the held position from UpdateGuide, not where the button was released, so the
        // edge lands where the guide was shown.
        const QPoint guide = m_model.MousePoint();
        m_view.update();
        if (mode == Mode::RowEdge) m_model.EndRowDrag(m_anchor, guide.y(), m_view.height());
        else m_model.EndColumnDrag(m_anchor, guide.x(), m_view.width());
        m_host.MouseEdited();
    }
    SetCursorFor(PagePoint(event->position().toPoint()));
}

void TReportMouse::DoubleClick(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Leaves no drag for the release that follows a double-click.
    m_mode = Mode::None;
    m_model.ClearSelection();
    TReportCell* cell = m_model.CellAtPoint(PagePoint(event->position().toPoint()));
    if (cell && cell->CellWidth() > 10) OpenEditor(cell);
}

void TReportMouse::ContextMenu(QContextMenuEvent* event) {
    m_model.SelectForMenu(PagePoint(event->pos()));
    event->accept();
}

void TReportMouse::SetCursorFor(QPoint page) {
    switch (m_model.CursorZoneAt(page)) {
    case TCellZone::RightEdge: m_view.setCursor(Qt::SizeHorCursor); break;
    case TCellZone::BottomEdge: m_view.setCursor(Qt::SizeVerCursor); break;
    case TCellZone::Text: m_view.setCursor(Qt::IBeamCursor); break;
    case TCellZone::None: m_view.setCursor(Qt::ArrowCursor); break;
    }
}

// ---- edge drags ------------------------------------------------------------------

int TReportMouse::HeldGuide(QPoint page) const {
    // The limits depend on the press point and the view size, not on the present pointer, so the
    // range stays tied to the edge that was picked up.
    if (m_mode == Mode::RowEdge)
        return HoldToRange(page.y(), m_model.RowDragLow(m_anchor), TReportEditModel::RowDragHigh(m_view.height()));
    const TColumnDrag drag = m_model.ColumnDragAt(m_anchor, m_view.width());
    return HoldToRange(page.x(), drag.Low, drag.High);
}

void TReportMouse::UpdateGuide(int at) {
    const QPoint old = m_model.MousePoint();
    const bool row = m_mode == Mode::RowEdge;
    m_guide = at;
    m_model.SetMousePoint(row ? QPoint(old.x(), at) : QPoint(at, old.y()));
    // Only the strips the line leaves and enters are drawn again.
    const int zoom = m_model.Zoom();
    // Scales with the same truncating division as PaintOverlay, so the strip covers the drawn line
    // with a pixel to spare on both sides. At zoom 150, page position 41 is drawn at 61 and the
    // strip covers 60 to 62.
    for (const int v : {row ? old.y() : old.x(), at}) {
        const int w = v * zoom / 100;
        m_view.update(row ? QRect(0, w - 1, m_view.width(), 3) : QRect(w - 1, 0, 3, m_view.height()));
    }
}

void TReportMouse::PaintOverlay(QPainter& painter) const {
    if (m_mode != Mode::RowEdge && m_mode != Mode::ColumnEdge) return;
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    const int v = m_guide * m_model.Zoom() / 100;
    if (m_mode == Mode::RowEdge) painter.drawLine(0, v, m_view.width(), v);
    else painter.drawLine(v, 0, v, m_view.height());
    painter.restore();
}

// ---- in-place editor --------------------------------------------------------------

void TReportMouse::OpenEditor(TReportCell* cell) {
    CloseEditor();
    // Must come before PlaceEditor, which takes the rectangle from the model's editing cell.
    m_model.SetEditingCell(cell);
    auto* editor = new QPlainTextEdit(&m_view);
    editor->setObjectName(QStringLiteral("CellEditor"));
    editor->setFrameStyle(QFrame::NoFrame);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->document()->setDocumentMargin(0);
    QTextOption option = editor->document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(cell->HorzAlign() == 1 ? Qt::AlignHCenter : cell->HorzAlign() == 2 ? Qt::AlignRight
                                                                                          : Qt::AlignLeft);
    editor->document()->setDefaultTextOption(option);
    QFont font = ReportText::FontOf(cell->CellFont());
    // The font follows the zoom, so 12 pixels at zoom 150 become 18. Qt does not accept a pixel
    // size of 0, hence the floor of 1.
    font.setPixelSize(std::max(1, font.pixelSize() * m_model.Zoom() / 100));
    editor->setFont(font);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, ReportPaint::ColorOf(cell->BackColor()));
    palette.setColor(QPalette::Text, ReportPaint::ColorOf(cell->TextColor()));
    editor->setPalette(palette);
    // Kept as the starting point for FitToCap, which compares the next edit with it.
    m_editorText = EditorTextOf(cell->CellText());
    editor->setPlainText(m_editorText);
    editor->moveCursor(QTextCursor::End);
    m_editor = editor;
    PlaceEditor();
    // Connected only after the text is loaded, so that opening the editor does not count as an
    // edit.
    QObject::connect(editor, &QPlainTextEdit::textChanged, &m_view, [this] { EditorChanged(); });
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
}

void TReportMouse::EditorChanged() {
    // Setting the capped text below emits textChanged again, and the flag keeps that nested call
    // out.
    if (m_settingText || !m_editor) return;
    TReportCell* cell = m_model.EditingCell();
    if (!cell) {
        CloseEditor();
        return;
    }
    QString text = m_editor->toPlainText();
    if (CellBytes(text) > ReportLimits::kMaxTextBytes) {
        const Fitted fitted = FitToCap(m_editorText, text, ReportLimits::kMaxTextBytes);
        text = fitted.text;
        m_settingText = true;
        m_editor->setPlainText(text);
        // setPlainText moves the cursor to the start, so it is put back behind the last character
        // taken in.
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(int(fitted.cursor));
        m_editor->setTextCursor(cursor);
        m_settingText = false;
    }
    m_editorText = text;
    cell->SetCellText(CellTextOf(text));
    // The order matters: the layout needs the new text, and PlaceEditor needs the text rectangle
    // the layout yields.
    m_model.UpdateLines();
    PlaceEditor();
    m_host.MouseEdited();
}

void TReportMouse::PlaceEditor() {
    const TReportCell* cell = m_model.EditingCell();
    if (!m_editor || !cell) return;
    const TRect& r = cell->TextRect();
    const double f = m_model.Zoom() / 100.0;
    const QRect place(RoundUp(r.Left * f), RoundUp(r.Top * f), RoundUp((r.Right - r.Left) * f),
                      RoundUp((r.Bottom - r.Top) * f));
    if (m_editor->geometry() != place) m_editor->setGeometry(place);
}

void TReportMouse::CloseEditor() {
    if (!m_editor) return;
    QPlainTextEdit* editor = m_editor;
    // Cleared before hiding, so that anything triggered by the hide already finds no editor open.
    // The model's editing cell is left for the caller to clear.
    m_editor = nullptr;
    editor->hide();
    // It may be the sender of the signal being handled.
    editor->deleteLater();
}

void TReportMouse::FollowLayout() {
    if (!m_editor) return;
    if (!m_model.EditingCell()) {
        CloseEditor();
        return;
    }
    PlaceEditor();
}
