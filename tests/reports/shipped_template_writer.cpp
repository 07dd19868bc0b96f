// Draws the installation templates of the service-record windows, the gift
// register, the sales and payments lists and the accessory sales through the report model and
// writes them with the template stream, so that what ships in
// src/reports/templates can be made again from this source:
//
//   shipped_template_writer write FOLDER    writes 200900000001, 200900000002,
//                                           200900000003, 200900000005, 200900000006,
//                                           200900000007, 200900000008, 200900000009, 200900000010,
//                                           200900000011, 200900000012, 200900000014, 200900000015
//                                           and 200900000016
//   shipped_template_writer dump FILE...    lists the lines and cells of templates
//
// The placeholders are the captions of each window's print fields with its
// seeded field configuration; the installed-templates test holds them to
// those fields. Not a test.

#include "reports/template/ReportModel.h"
#include "reports/template/ReportStream.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <initializer_list>

namespace {

// The page of every template here: A4 portrait at the layout's resolution,
// the model's default margins.
constexpr int kPageWidth = 758;
constexpr int kPageHeight = 1037;

constexpr int kLeft = 0, kCentre = 1, kRight = 2;
constexpr int kTop = 0;

TLogFont Font(int pixelHeight, bool bold = false) {
    TLogFont f = NewCellFont();
    f.lfHeight = -pixelHeight;
    f.lfWeight = bold ? 700 : 400;
    return f;
}

struct TCellSpec {
    QString Text;
    int Width;
    int Align = kLeft;
};

struct TLineSpec {
    QList<TCellSpec> Cells;
    TLogFont CellFont = Font(16);
    bool Ruled = true;
    int FixedHeight = 0;
    int VertAlign = 1;
};

// A template drawn line by line from the left margin.
class TSheet {
public:
    TSheet() { m_model.SetPageSize(kPageWidth, kPageHeight); }

    // The room between the margins.
    int Width() const { return m_model.PageWidth() - m_model.LeftMarginPx() - m_model.RightMarginPx(); }

    void Add(const TLineSpec& spec) {
        TReportLine* line = m_model.AddLine(std::make_unique<TReportLine>());
        for (const TCellSpec& c : spec.Cells) {
            TReportCell* cell = line->AddCell(std::make_unique<TReportCell>());
            cell->SetWidth(c.Width);
            cell->SetFont(spec.CellFont);
            cell->SetHorzAlign(c.Align);
            cell->SetVertAlign(spec.VertAlign);
            if (!spec.Ruled)
                for (auto set : {&TReportCell::SetLeftLine, &TReportCell::SetTopLine, &TReportCell::SetRightLine,
                                 &TReportCell::SetBottomLine})
                    (cell->*set)(false);
            cell->SetCellText(c.Text);
        }
        if (spec.FixedHeight > 0) line->SetFixedHeight(spec.FixedHeight);
    }
    // One unruled cell over the whole width.
    void Banner(const QString& text, const TLogFont& font, int align, int fixedHeight = 0) {
        Add({{{text, Width(), align}}, font, false, fixedHeight});
    }

    QByteArray Stream() {
        m_model.UpdateLines();
        return ReportStream::Write(m_model.Page(), m_model.Lines());
    }

private:
    TReportModel m_model;
};

const TLogFont kTitleFont = Font(29, true);

// Two master values on a line, each behind its caption and a colon.
void MasterPair(TSheet& s, const char* first, const char* second, int caption, const TLogFont& font, bool ruled,
                int height) {
    const int w = s.Width();
    const int half = (w - 2 * caption) / 2;
    const QString a = QString::fromUtf8(first), b = QString::fromUtf8(second);
    s.Add({{{a + ':', caption, kRight},
            {'{' + a + '}', half},
            {b + ':', caption, kRight},
            {'{' + b + '}', w - 2 * caption - half}},
           font, ruled, height});
}

// The captions a kind's seeded field configuration gives its templates.
struct TKindCaptions {
    const char* Title;   // "客户回访"
    const char* Number;  // the record number
    const char* Moment;  // the start moment
    const char* End;     // the end moment; none: the slip has no such line
    const char* FirstText;
    const char* SecondText;
};
const TKindCaptions kFirstKind{"客户回访", "回访编号", "回访时间", "结束时间", "客户反馈", "处理结果"};
const TKindCaptions kSecondKind{"客户投诉", "投诉编号", "投诉时间", nullptr, "投诉原因", "处理结果"};

QString Titled(const TKindCaptions& k, const char* suffix) { return QString::fromUtf8(k.Title) + QString::fromUtf8(suffix); }

// title + "单": the record the list stands on, as a form of caption and
// value cells. It has no detail line, so it prints that one record.
QByteArray Slip(const TKindCaptions& k) {
    TSheet s;
    const int w = s.Width();
    s.Banner(Titled(k, "单"), kTitleFont, kCentre, 48);
    s.Banner(QStringLiteral("<单位名称>"), Font(16), kCentre, 30);
    s.Banner(QString(), Font(16), kLeft, 10);

    const int caption = 96;
    auto pair = [&](const char* first, const char* second) { MasterPair(s, first, second, caption, Font(16), true, 30); };
    auto whole = [&](const char* name, int height) {
        const QString a = QString::fromUtf8(name);
        s.Add({{{a + ':', caption, kRight}, {'{' + a + '}', w - caption}}, Font(16), true, height,
               height > 30 ? kTop : 1});
    };
    pair(k.Number, "状态");
    if (k.End) pair(k.Moment, k.End);
    else whole(k.Moment, 30);
    pair("客户编号", "客户区域");
    whole("客户名称", 30);
    pair("联系人员", "联系电话");
    whole("客户地址", 30);
    whole(k.FirstText, 150);
    whole(k.SecondText, 150);
    whole("备注", 90);
    pair("建档人员", "建档日期");
    pair("审核人员", "审核日期");

    s.Banner(QString(), Font(16), kLeft, 10);
    s.Add({{{QStringLiteral("打印日期:"), 90, kLeft},
            {QStringLiteral("<DATE>"), 160, kLeft},
            {QStringLiteral("<PAGENUM>"), w - 250, kRight}},
           Font(13), false, 24});
    return s.Stream();
}

struct TColumn {
    const char* caption;
    int width;  // 0: what the others leave
};

// A title, then the company and the print date.
void Heading(TSheet& s, const QString& title) {
    const int w = s.Width();
    s.Banner(title, kTitleFont, kCentre, 48);
    s.Add({{{QStringLiteral("<单位名称>"), w - 240, kLeft},
            {QStringLiteral("打印日期:"), 90, kRight},
            {QStringLiteral("<DATE>"), 150, kLeft}},
           Font(13), false, 26});
}

// Bold ruled heads, one numbered line per record, the page number under
// them.
void NumberedLines(TSheet& s, std::initializer_list<TColumn> columns) {
    const int w = s.Width();
    const int serial = 40;
    int rest = w - serial;
    for (const TColumn& c : columns) rest -= c.width;
    TLineSpec heads{{{QStringLiteral("序号"), serial, kCentre}}, Font(13, true), true, 26};
    TLineSpec detail{{{QStringLiteral("<序号>"), serial, kCentre}}, Font(13), true, 24};
    for (const TColumn& c : columns) {
        const QString caption = QString::fromUtf8(c.caption);
        const int width = c.width > 0 ? c.width : rest;
        heads.Cells << TCellSpec{caption, width, kCentre};
        detail.Cells << TCellSpec{'[' + caption + ']', width, kLeft};
    }
    s.Add(heads);
    s.Add(detail);
    s.Add({{{QStringLiteral("<PAGENUM/>"), w, kCentre}}, Font(13), false, 30});
}

// A list of every record under its title, company and print date.
QByteArray ListOf(const QString& title, std::initializer_list<TColumn> columns) {
    TSheet s;
    Heading(s, title);
    NumberedLines(s, columns);
    return s.Stream();
}

// title + "单资料": every record of the service-record list.
QByteArray KindList(const TKindCaptions& k) {
    return ListOf(Titled(k, "单资料"),
                  {{k.Number, 96}, {"客户名称", 118}, {k.Moment, 120}, {k.FirstText, 132}, {k.SecondText, 0}});
}

// title + "资料报表": one client's records under the client (the master
// rows of the calling window), one numbered line per record.
QByteArray ClientKindList(const TKindCaptions& k) {
    TSheet s;
    Heading(s, Titled(k, "资料报表"));
    MasterPair(s, "客户编号", "客户名称", 80, Font(13), false, 24);
    MasterPair(s, "联系人员", "联系电话", 80, Font(13), false, 24);
    s.Banner(QString(), Font(13), kLeft, 6);
    NumberedLines(s, {{"状态", 56}, {k.Number, 96}, {k.Moment, 130}, {k.FirstText, 0}, {k.SecondText, 150}});
    return s.Stream();
}

// title + "统计报表": per client its number, name and count of records.
QByteArray KindStatistics(const TKindCaptions& k) {
    const QByteArray count = Titled(k, "数量").toUtf8();
    return ListOf(Titled(k, "统计报表"), {{"客户编号", 140}, {"客户名称", 0}, {count.constData(), 120}});
}

// "礼品赠送资料": every gift of the register.
QByteArray GiftList() {
    return ListOf(QStringLiteral("礼品赠送资料"), {{"状态", 52},
                                                   {"赠送编号", 100},
                                                   {"赠送日期", 80},
                                                   {"客户名称", 0},
                                                   {"礼品名称", 90},
                                                   {"赠送数量", 60},
                                                   {"礼品价值", 70},
                                                   {"经办人员", 60}});
}

// "产品销售收款资料报表": every payment of the payments list.
QByteArray PaymentList() {
    return ListOf(QStringLiteral("产品销售收款资料报表"), {{"状态", 56},
                                                         {"付款日期", 92},
                                                         {"客户编号", 66},
                                                         {"客户名称", 0},
                                                         {"付款方式", 62},
                                                         {"付款金额", 66},
                                                         {"票据编号", 92},
                                                         {"收款人员", 64}});
}

// "产品销售资料报表": every sale of the sales list.
QByteArray SaleList() {
    return ListOf(QStringLiteral("产品销售资料报表"), {{"状态", 54},
                                                       {"销售日期", 96},
                                                       {"客户名称", 0},
                                                       {"产品名称", 100},
                                                       {"产品数量", 44},
                                                       {"实售金额", 74},
                                                       {"已付金额", 66},
                                                       {"未付金额", 74}});
}

// "产品配件销售资料": every accessory line of the accessory sales query.
QByteArray AdjunctLines() {
    return ListOf(QStringLiteral("产品配件销售资料"), {{"销售日期", 88},
                                                       {"配件名称", 0},
                                                       {"数量", 50},
                                                       {"单价", 70},
                                                       {"金额", 86},
                                                       {"配件序号", 110},
                                                       {"保修期限", 70}});
}

// The accessory sales summed per type and per name.
QByteArray AdjunctSums(const char* title, const char* key) {
    return ListOf(QString::fromUtf8(title), {{key, 0}, {"数量", 140}, {"金额", 180}});
}

const std::pair<const char*, std::function<QByteArray()>> kTemplates[] = {
    {"200900000001", AdjunctLines},
    {"200900000002", [] { return AdjunctSums("产品配件销售分类统计报表", "配件类别"); }},
    {"200900000003", [] { return AdjunctSums("产品配件销售统计报表", "配件名称"); }},
    {"200900000005", PaymentList},
    {"200900000009", SaleList},
    {"200900000006", [] { return Slip(kFirstKind); }},
    {"200900000007", [] { return KindList(kFirstKind); }},
    {"200900000008", [] { return KindStatistics(kFirstKind); }},
    {"200900000010", [] { return Slip(kSecondKind); }},
    {"200900000011", [] { return KindList(kSecondKind); }},
    {"200900000012", [] { return KindStatistics(kSecondKind); }},
    {"200900000014", [] { return ClientKindList(kFirstKind); }},
    {"200900000015", [] { return ClientKindList(kSecondKind); }},
    {"200900000016", GiftList},
};

int Write(const QString& folder) {
    for (const auto& [id, draw] : kTemplates) {
        QSaveFile file(QDir(folder).filePath(QLatin1String(id)));
        if (!file.open(QIODevice::WriteOnly) || file.write(draw()) < 0 || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        std::printf("%s\n", qPrintable(file.fileName()));
    }
    return 0;
}

int Dump(const QStringList& files) {
    QTextStream out(stdout);
    for (const QString& name : files) {
        QFile f(name);
        TReportTemplate t;
        const ReportStream::TReadResult r =
            f.open(QIODevice::ReadOnly) ? ReportStream::Read(f.readAll(), t) : ReportStream::TReadResult{};
        if (!r.Ok) {
            out << name << ": not a template " << r.Fault << '\n';
            return 1;
        }
        out << name << ": page " << t.Page.PageWidth << 'x' << t.Page.PageHeight << ", margins px "
            << t.Page.LeftMarginPx << ' ' << t.Page.TopMarginPx << ' ' << t.Page.RightMarginPx << ' '
            << t.Page.BottomMarginPx << '\n';
        for (size_t i = 0; i < t.Lines.size(); ++i) {
            const TReportLine& line = *t.Lines[i];
            out << "  line " << i << " fixed " << line.FixedHeight() << ':';
            for (const auto& c : line.Cells())
                out << " [" << c->CellText() << " w" << c->CellWidth() << " f" << c->CellFont().lfHeight << '/'
                    << c->CellFont().lfWeight << " a" << c->HorzAlign() << " b" << c->LeftLine() << c->TopLine()
                    << c->RightLine() << c->BottomLine() << (c->IsSlave() ? " slave" : "") << ']';
            out << '\n';
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == u"write") return Write(args[1]);
    if (args.size() >= 2 && args[0] == u"dump") return Dump(args.mid(1));
    std::fprintf(stderr, "usage: shipped_template_writer write FOLDER | dump FILE...\n");
    return 2;
}
