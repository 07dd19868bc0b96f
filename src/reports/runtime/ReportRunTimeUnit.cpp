#include "ReportRunTimeUnit.h"

#include "REPmessUnit.h"
#include "reports/template/ReportStream.h"

#include "core/OtherFunUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "platform/db/DataSet.h"
#include "platform/db/DisplayFormat.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QIODevice>
#include <QPrinter>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <optional>

namespace {

constexpr QChar kVariableMark = QLatin1Char('`');
const QString kCapital = QStringLiteral("大写金额");

// Names, aliases and keywords compare upper-cased on ASCII letters only, so
// a Chinese name stays as it was typed.
QString AsciiUpper(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - ('a' - 'A'));
    return text;
}

bool HasPrefix(const QString& text, QLatin1StringView upperToken) {
    return text.size() >= upperToken.size() && AsciiUpper(text.left(upperToken.size())) == upperToken;
}

// Blanks and control characters off both ends, nothing else (an ideographic
// blank is part of a name).
QString Trim(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20) ++b;
    while (e > b && s[e - 1].unicode() <= 0x20) --e;
    return s.sliced(b, e - b).toString();
}

bool AllDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The trimmed text between the first `open` and the first `close` of the
// text, when that one lies after it.
std::optional<QString> Bracketed(const QString& text, QChar open, QChar close) {
    const qsizetype a = text.indexOf(open);
    const qsizetype b = text.indexOf(close);
    if (a < 0 || b <= a) return std::nullopt;
    return Trim(QStringView(text).sliced(a + 1, b - a - 1));
}

// The binding of a placeholder by the print fields; whatever else the cell
// held goes. A placeholder that matches no fitting field stays literal.
QString Bind(const QString& text, const TPrintFieldsArray& fields) {
    const auto field = [&](const QString& name, bool master, QChar mark) {
        if (!name.isEmpty())
            for (const TPrintFields& f : fields)
                if ((master ? f.Master : f.Detail) && f.DisplayName == name)
                    return mark + f.DataSetAlias + QLatin1Char('.') + f.FieldName;
        return text;
    };
    if (auto name = Bracketed(text, QLatin1Char('{'), QLatin1Char('}'))) return field(*name, true, QLatin1Char('@'));
    if (auto name = Bracketed(text, QLatin1Char('['), QLatin1Char(']'))) return field(*name, false, QLatin1Char('#'));
    if (auto name = Bracketed(text, QLatin1Char('<'), QLatin1Char('>')))
        return name->isEmpty() ? text : kVariableMark + *name;
    return text;
}

// "@M.F" or "#D.F": the alias up to the first ".", the field after it, with
// blanks and tabs (and in the field further dots) dropped. Without a "."
// the whole rest is the alias and the field name is empty.
struct Reference {
    QString alias;
    QString field;
};

Reference ParseReference(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    Reference r;
    for (QChar c : QStringView(text).sliced(1, (dot < 0 ? text.size() : dot) - 1))
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) r.alias += c;
    r.alias = AsciiUpper(r.alias);
    if (dot >= 0)
        for (QChar c : QStringView(text).sliced(dot + 1))
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('.')) r.field += c;
    return r;
}

// What a template cell prints, worked out once per build.
enum class CellKind { Literal, Field, Serial };
struct CellPlan {
    CellKind kind = CellKind::Literal;
    const db::Field* field = nullptr;  // nullptr: no dataset, nothing printed
    bool detail = false;               // a "#" cell: its numbers go into the sums
    QString text;                      // a literal, a variable's value or a page item
};

// A field's value as a cell shows it under the template's display format;
// a graphic field hands its picture over instead.
QString FieldText(const db::Field& f, const QString& format, QImage& picture) {
    if (f.IsNull()) return QString();
    if (f.IsNumeric()) {
        if (format.isEmpty()) return f.DisplayText();
        if (format == kCapital) return OtherFunUnit::MoneyToCapital(f.AsString());
        return db::FormatFloat(format, f.AsFloat());
    }
    if (f.DataType() == db::FieldType::Blob) {
        const QVariant v = f.Value();
        QImage loaded;
        if (v.typeId() == QMetaType::QByteArray && loaded.loadFromData(v.toByteArray())) {
            picture = loaded;
            return QString();
        }
    }
    return f.AsString();
}

qint64 HeightOf(const TReportLines& lines) {
    ReportLayout::StackLines(lines, 0);
    qint64 h = 0;
    for (const auto& line : lines) h += line->Height();
    return h;
}

bool IsDetailCell(const TReportCell& c) { return c.CellText().startsWith(QLatin1Char('#')); }

bool HasTotal(const TReportLine& line) {
    for (const auto& c : line.Cells())
        if (HasPrefix(c->CellText(), QLatin1StringView("`SUM("))) return true;
    return false;
}

}  // namespace

// ---- one build -----------------------------------------------------------------
//
// Header lines are filled once and the footer lines once into two sets: the
// running footer (lines without a total) closes every page but the last,
// the closing footer (all of them) the last. Detail lines are filled one per
// record and live until their page is stored; the shared lines are lent to
// each page in turn. Merges are linked within a set only, since a page
// stream may name no line of another page.
class TReportRunTime::Builder {
public:
    Builder(TReportRunTime& rt, bool store, int pageCount) : m_rt(rt), m_store(store), m_pageCount(pageCount) {}

    void Run() {
        const TReportLines& lines = m_rt.m_templateLines;
        int detailIndex = -1;
        for (size_t i = 0; i < lines.size() && detailIndex < 0; ++i)
            for (const auto& c : lines[i]->Cells())
                if (IsDetailCell(*c)) {
                    detailIndex = int(i);
                    m_detailData = m_rt.DataSetOf(ParseReference(c->CellText()).alias);
                    break;
                }
        const int records = m_detailData ? m_detailData->RecordCount() : 0;
        if (m_detailData) m_detailData->First();

        const size_t headerEnd = detailIndex < 0 ? lines.size() : size_t(detailIndex);
        QHash<const TReportCell*, TReportCell*> merges;
        for (size_t i = 0; i < headerEnd; ++i) m_header.push_back(Fill(*lines[i], Plan(*lines[i], false), false, &merges));
        if (detailIndex < 0) {
            Emit(nullptr);
            ++m_rt.m_currentPage;
            return;
        }
        m_H = HeightOf(m_header);

        m_detailLine = lines[size_t(detailIndex)].get();
        m_rt.m_pageSums.assign(size_t(m_detailLine->CellCount()), Money());
        m_rt.m_totals = m_rt.m_pageSums;
        QHash<const TReportCell*, TReportCell*> runningMerges, closingMerges;
        for (size_t i = size_t(detailIndex) + 1; i < lines.size(); ++i) {
            const std::vector<CellPlan> plan = Plan(*lines[i], false);
            m_closing.push_back(Fill(*lines[i], plan, false, &closingMerges));
            if (!HasTotal(*lines[i])) m_running.push_back(Fill(*lines[i], plan, false, &runningMerges));
        }
        m_F1 = HeightOf(m_running);
        m_F2 = HeightOf(m_closing);
        m_detailPlan = Plan(*m_detailLine, true);

        for (int k = 0; k < records; ++k) {
            if (k > 0 && Over(m_F1)) {
                Placed moved = TakeLast();
                ClosePage(m_running);
                if (m_ended) return;
                Put(std::move(moved));
            }
            PlaceRecord();
        }
        Finish();
    }

private:
    struct Placed {
        std::unique_ptr<TReportLine> line;
        std::vector<std::pair<size_t, Money>> sums;  // what the record added, by cell
    };

    // The room test of a page: T + H + D + footer + B > P.
    bool Over(qint64 footer) const {
        const TReportPage& p = m_rt.m_page;
        return p.TopMarginPx + m_H + m_D + footer + p.BottomMarginPx > p.PageHeight;
    }

    std::vector<CellPlan> Plan(const TReportLine& line, bool detailLine) const {
        std::vector<CellPlan> plan(size_t(line.CellCount()));
        for (int i = 0; i < line.CellCount(); ++i) {
            const QString& text = line.Cell(i)->CellText();
            CellPlan& p = plan[size_t(i)];
            if (text.startsWith(QLatin1Char('@'))) {
                const Reference r = ParseReference(text);
                p.kind = CellKind::Field;
                if (db::DataSet* ds = m_rt.DataSetOf(r.alias)) p.field = ds->FieldByName(r.field);
            } else if (text.startsWith(QLatin1Char('#'))) {
                p.kind = CellKind::Field;
                p.detail = true;
                if (m_detailData) p.field = m_detailData->FieldByName(ParseReference(text).field);
            } else if (!text.startsWith(kVariableMark) || HasPrefix(text, QLatin1StringView("`PAGENUM")) ||
                       HasPrefix(text, QLatin1StringView("`SUM(")) || HasPrefix(text, QLatin1StringView("`SUMPAGE("))) {
                p.text = text;  // printed as it is, or left to the page writer
            } else if (detailLine && text == QStringLiteral("`序号")) {
                p.kind = CellKind::Serial;
            } else {
                p.text = m_rt.VariableText(text);
            }
        }
        return plan;
    }

    // A filled copy of a template line: the cells' formats, the plan's texts
    // (none when blank), merges linked through `merges` when given.
    std::unique_ptr<TReportLine> Fill(const TReportLine& source, const std::vector<CellPlan>& plan, bool blank,
                                      QHash<const TReportCell*, TReportCell*>* merges, int serial = 0) const {
        auto line = std::make_unique<TReportLine>();
        line->SetFixedHeight(source.FixedHeight());
        for (int i = 0; i < source.CellCount(); ++i) {
            const TReportCell& from = *source.Cell(i);
            const CellPlan& p = plan[size_t(i)];
            TReportCell* cell = line->AddCell(std::make_unique<TReportCell>());
            // Copying joins the source's merge; the template keeps its own.
            cell->CopyFrom(from, true);
            if (from.OwnerCell()) from.OwnerCell()->RemoveSlave(cell);
            QImage picture = from.HasPicture() ? from.Picture() : QImage();
            QString text;
            if (!blank) {
                if (p.kind == CellKind::Field) text = p.field ? FieldText(*p.field, from.DispFormat(), picture) : QString();
                else if (p.kind == CellKind::Serial) text = QString::number(serial);
                else text = p.text;
            }
            if (!picture.isNull()) cell->SetPicture(picture);
            // Pages carry no display format; only a page item still formats
            // its value when the page is written.
            if (text.startsWith(kVariableMark)) cell->SetDispFormat(from.DispFormat());
            if (text.isEmpty()) cell->CalcHeight();
            else cell->SetCellText(text);
            if (!merges) continue;
            if (from.OwnerCell())
                if (TReportCell* owner = merges->value(from.OwnerCell())) owner->AddSlave(cell);
            if (!from.SlaveCells().isEmpty()) merges->insert(&from, cell);
        }
        line->CalcLine();
        return line;
    }

    void PlaceRecord() {
        Placed p;
        p.line = Fill(*m_detailLine, m_detailPlan, false, nullptr, ++m_rt.m_serialNumber);
        for (size_t i = 0; i < m_detailPlan.size(); ++i) {
            const CellPlan& plan = m_detailPlan[i];
            if (plan.detail && plan.field && plan.field->IsNumeric() && !plan.field->IsNull())
                p.sums.emplace_back(i, Money::FromDouble(plan.field->AsFloat()));
        }
        Put(std::move(p));
        m_detailData->Next();
    }

    void Put(Placed p) {
        for (const auto& [cell, value] : p.sums) {
            m_rt.m_pageSums[cell] += value;
            m_rt.m_totals[cell] += value;
        }
        m_D += p.line->Height();
        m_detail.push_back(std::move(p));
    }

    Placed TakeLast() {
        Placed p = std::move(m_detail.back());
        m_detail.pop_back();
        for (const auto& [cell, value] : p.sums) {
            m_rt.m_pageSums[cell] -= value;
            m_rt.m_totals[cell] -= value;
        }
        m_D -= p.line->Height();
        return p;
    }

    // Empty detail lines up to the last whole one that leaves room for the
    // closing footer; true when any was added.
    bool AddBlankLines() {
        // Only a page with room to spare, T + H + D + F2 + B < P, gets any.
        if (!m_rt.m_addSpace || Over(m_F2 + 1)) return false;
        bool added = false;
        for (;;) {
            auto line = Fill(*m_detailLine, m_detailPlan, true, nullptr);
            const int h = line->Height();
            if (h <= 0 || Over(m_F2 + h)) break;
            m_D += h;
            m_detail.push_back({std::move(line), {}});
            added = true;
        }
        return added;
    }

    void Finish() {
        if (!AddBlankLines() && Over(m_F2)) {
            if (m_detail.size() > 1) {
                Placed moved = TakeLast();
                ClosePage(m_running);
                if (m_ended) return;
                Put(std::move(moved));
            }
            if (!AddBlankLines() && Over(m_F2) && !m_detail.empty()) {
                // Not even one record fits above the closing footer.
                TakeLast();
                --m_rt.m_serialNumber;
            }
        }
        ClosePage(m_closing);
    }

    void ClosePage(TReportLines& footer) {
        if (m_detail.empty()) {
            if (!m_rt.m_quiet) m_rt.ShowPrompt(QStringLiteral("没有数据记录"));
            m_ended = true;
            return;
        }
        Emit(&footer);
        std::fill(m_rt.m_pageSums.begin(), m_rt.m_pageSums.end(), Money());
        ++m_rt.m_currentPage;
    }

    // Lends the shared lines to the page, lays it out, stores it when
    // storing, and takes them back; the detail lines go with the page.
    void Emit(TReportLines* footer) {
        TReportLines& page = m_rt.m_pageLines;
        page.clear();
        for (auto& line : m_header) page.push_back(std::move(line));
        for (Placed& p : m_detail) page.push_back(std::move(p.line));
        m_detail.clear();
        m_D = 0;
        const size_t footerStart = page.size();
        m_rt.m_detailEndLine = int(footerStart);
        if (footer)
            for (auto& line : *footer) page.push_back(std::move(line));
        ReportLayout::StackLines(page, m_rt.m_page.TopMarginPx);
        if (m_store) m_rt.StorePage(m_rt.m_currentPage, m_pageCount);
        for (size_t i = 0; i < m_header.size(); ++i) m_header[i] = std::move(page[i]);
        if (footer)
            for (size_t i = 0; i < footer->size(); ++i) (*footer)[i] = std::move(page[footerStart + i]);
        page.clear();
    }

    TReportRunTime& m_rt;
    const bool m_store;
    const int m_pageCount;
    db::DataSet* m_detailData = nullptr;
    const TReportLine* m_detailLine = nullptr;
    std::vector<CellPlan> m_detailPlan;
    TReportLines m_header, m_running, m_closing;
    std::vector<Placed> m_detail;
    qint64 m_H = 0, m_F1 = 0, m_F2 = 0, m_D = 0;
    bool m_ended = false;
};

// ---- the run-time ----------------------------------------------------------------

TReportRunTime::TReportRunTime(QObject* owner) : QObject(owner) {}

TReportRunTime::~TReportRunTime() = default;

bool TReportRunTime::SetReportFile(const QString& fileName) {
    m_reportFile = fileName;
    return fileName.isEmpty() || LoadReportFile();
}

bool TReportRunTime::LoadReportFile() {
    QFile file(m_reportFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(m_reportFile), file.errorString()));
    if (!TakeTemplate(file.readAll(), QStringLiteral("打开报表错误"))) return false;
    m_loadedFromFile = true;
    m_loadedStream.clear();
    return true;
}

bool TReportRunTime::LoadFromStream(QIODevice& stream, qint64 position) {
    QByteArray bytes;
    if (position >= 0 && (stream.isSequential() || stream.seek(position))) bytes = stream.readAll();
    if (!TakeTemplate(bytes, QStringLiteral("格式不正确..."))) return false;
    m_loadedFromFile = false;
    m_loadedStream = bytes;
    return true;
}

bool TReportRunTime::TakeTemplate(QByteArrayView bytes, const QString& refusal) {
    TReportTemplate t;
    if (!ReportStream::Read(bytes, t).Ok) {
        ShowPrompt(refusal);
        return false;
    }
    m_page = t.Page;
    m_templateLines = std::move(t.Lines);
    ReportLayout::MeasureAll(m_templateLines);
    ReportLayout::StackLines(m_templateLines, m_page.TopMarginPx);
    BindPlaceholders();
    return true;
}

void TReportRunTime::BindPlaceholders() {
    for (const auto& line : m_templateLines)
        for (const auto& c : line->Cells()) {
            const QString bound = Bind(c->CellText(), m_printFields);
            if (bound != c->CellText()) c->SetCellText(bound);
        }
}

void TReportRunTime::SetVarValue(const QString& name, const QString& value) {
    const QString key = AsciiUpper(name);
    bool found = false;
    for (TVarTableItem& v : m_variables)
        if (v.Name == key) {
            v.Value = value;
            found = true;
        }
    if (!found) m_variables.append({key, value});
}

void TReportRunTime::ExecSetDataLine(const QString& line) {
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const QString keyword = AsciiUpper(open < 0 ? line : line.left(open));
    const bool setDataSet = keyword == QLatin1String("SETDATASET");
    if (!setDataSet && keyword != QLatin1String("SETVARVALUE")) return;
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const qsizetype close = line.indexOf(QLatin1Char(')'));
    if (open < 0 || comma < open || close < comma)
        throw ESetDataError(QStringLiteral("Set-data line \"%1\" is not KEYWORD(first,second)").arg(line));
    const QString first = line.mid(open + 1, comma - open - 1);
    const QString second = line.mid(comma + 1, close - comma - 1);
    if (!setDataSet) {
        SetVarValue(first, second);
        return;
    }
    db::DataSet* ds = m_resolver ? m_resolver(second) : nullptr;
    if (!ds) throw ESetDataError(QStringLiteral("Set-data line \"%1\": no dataset \"%2\"").arg(line, second));
    if (!ds->Active()) ds->Open();
    m_dataSets.append({AsciiUpper(first), ds});
}

void TReportRunTime::ExecSetDataLines() {
    if (!m_dataSets.isEmpty()) return;
    auto undo = qScopeGuard([this] { m_dataSets.clear(); });
    for (const QString& line : std::as_const(m_setData)) ExecSetDataLine(line);
    undo.dismiss();
}

db::DataSet* TReportRunTime::DataSetOf(const QString& alias) const {
    for (qsizetype i = m_dataSets.size() - 1; i >= 0; --i)
        if (m_dataSets[i].Alias == alias && m_dataSets[i].DataSet) return m_dataSets[i].DataSet;
    return m_defaultDataSet;
}

QString TReportRunTime::VariableText(const QString& text) const {
    const QString upper = AsciiUpper(text);
    QString value;
    if (upper == QLatin1String("`DATE") || upper == QLatin1String("`TIME") || upper == QLatin1String("`DATETIME")) {
        const QDateTime now = Now();
        const QString date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString time = now.time().toString(QStringLiteral("HH:mm:ss"));
        if (upper == QLatin1String("`DATE")) value = date;
        else if (upper == QLatin1String("`TIME")) value = time;
        else value = now.time() == QTime(0, 0) ? date : date + QLatin1Char(' ') + time;
    }
    const QString name = upper.mid(1);
    for (const TVarTableItem& v : m_variables)
        if (v.Name == name) return v.Value;
    return value;
}

int TReportRunTime::BuildPages(bool store, int pageCount) {
    FreePages();
    m_pageLines.clear();
    m_pageSums.clear();
    m_totals.clear();
    m_currentPage = 1;
    m_detailEndLine = 0;
    // Both builds number the records from 1.
    m_serialNumber = 0;
    Builder(*this, store, pageCount).Run();
    m_pageLines.clear();
    return --m_currentPage;
}

int TReportRunTime::BuildReport() { return Build(false); }

int TReportRunTime::Build(bool showProgress) {
    FreePages();
    m_serialNumber = 0;
    ExecSetDataLines();
    int count = 0;
    {
        const QScopedValueRollback quiet(m_quiet, true);
        count = BuildPages(false, 0);
    }
    if (showProgress) {
        // The box goes when the build ends, whether it ran through or not.
        if (!m_progress) m_progress = std::make_unique<TREPmessform>();
        m_progress->Open();
        const std::function<void(int)> caller = OnPageStored;
        const auto restore = qScopeGuard([&] {
            OnPageStored = caller;
            m_progress->close();
        });
        OnPageStored = [&](int page) {
            m_progress->ShowPage(page);
            if (caller) caller(page);
        };
        count = BuildPages(true, count);
    } else {
        count = BuildPages(true, count);
    }
    m_pagesBuilt = true;
    return count;
}

void TReportRunTime::StorePage(int pageNumber, int pageCount) {
    // The shared header and footer lines get their page's texts for the
    // write only.
    struct Saved {
        TReportCell* cell;
        QString text;
        QString format;
        bool retexted;
    };
    std::vector<Saved> saved;
    for (const auto& line : m_pageLines)
        for (const auto& c : line->Cells()) {
            const QString& text = c->CellText();
            const QString shown =
                text.startsWith(kVariableMark) ? PageText(text, c->DispFormat(), pageNumber, pageCount) : text;
            const bool retexted = shown != text;
            if (!retexted && c->DispFormat().isEmpty()) continue;
            saved.push_back({c.get(), retexted ? text : QString(), c->DispFormat(), retexted});
            c->SetDispFormat(QString());
            if (retexted) c->SetCellText(shown);
        }
    TReportPage page = m_page;
    page.DetailEndLine = m_detailEndLine;
    m_pages.append(ReportStream::Write(page, m_pageLines));
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        it->cell->SetDispFormat(it->format);
        if (it->retexted) it->cell->SetCellText(it->text);
    }
    if (OnPageStored) OnPageStored(pageNumber);
}

QString TReportRunTime::PageText(const QString& text, const QString& format, int pageNumber, int pageCount) const {
    const QString upper = AsciiUpper(text);
    if (upper == QLatin1String("`PAGENUM")) return QStringLiteral("第 %1 页").arg(pageNumber);
    if (upper == QLatin1String("`PAGENUM/")) return QStringLiteral("第 %1/%2 页").arg(pageNumber).arg(pageCount);
    if (upper == QLatin1String("`PAGENUM-")) return QStringLiteral("第 %1-%2 页").arg(pageCount).arg(pageNumber);
    if (upper.startsWith(QLatin1String("`SUMPAGE("))) return SumText(text, 9, false, format);
    if (upper.startsWith(QLatin1String("`SUM("))) {
        const QString total = SumText(text, 5, true, format);
        return total.isEmpty() ? QStringLiteral("0") : total;
    }
    return text;
}

QString TReportRunTime::SumText(const QString& text, int tokenLength, bool total, const QString& format) const {
    const QString what = total ? QStringLiteral("`SumAll()") : QStringLiteral("`Sumpage()");
    const std::vector<Money>& sums = total ? m_totals : m_pageSums;
    Money value;
    const qsizetype close = text.indexOf(QLatin1Char(')'), tokenLength);
    bool failed = close < 0;
    if (!failed) {
        // Cell numbers from 1 joined by "+" and "-", taken left to right.
        const QStringView arg = QStringView(text).sliced(tokenLength, close - tokenLength);
        bool minus = false;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= arg.size() && !failed; ++i) {
            if (i < arg.size() && arg[i] != QLatin1Char('+') && arg[i] != QLatin1Char('-')) continue;
            const QString term = Trim(arg.sliced(start, i - start));
            bool ok = AllDigits(term);
            const int cell = ok ? term.toInt(&ok) : 0;
            if (!ok || cell > int(sums.size())) {
                failed = true;
            } else if (cell == 0) {
                ShowPrompt(QStringLiteral("模板中%1括号内参数不应为零").arg(what));
            } else if (minus) {
                value -= sums[size_t(cell - 1)];
            } else {
                value += sums[size_t(cell - 1)];
            }
            if (i < arg.size()) minus = arg[i] == QLatin1Char('-');
            start = i + 1;
        }
    }
    if (failed) {
        ShowPrompt(QStringLiteral("统计时发生错误，请检查%1设置是否正确").arg(what));
        value = Money();
    }
    if (value.IsZero()) return total ? QStringLiteral("0") : QString();
    if (format == kCapital) return OtherFunUnit::MoneyToCapital(value.ToText());
    if (format.isEmpty()) return value.ToText();
    return db::FormatFloat(format, value.ToDouble());
}

bool TReportRunTime::LoadPage(int n) {
    TReportTemplate t;
    if (n < 1 || n > m_pages.size() || !ReportStream::Read(m_pages[n - 1], t).Ok) {
        ShowPrompt(QStringLiteral("格式不正确..."));
        return false;
    }
    m_pageLines = std::move(t.Lines);
    ReportLayout::MeasureAll(m_pageLines);
    ReportLayout::StackLines(m_pageLines, t.Page.TopMarginPx);
    return true;
}

void TReportRunTime::ShowPrompt(const QString& text) const { QXFun::ShowPrompt(text); }
