/*
 * Runs bytes through the reader for the chosen format, turns the grid into a table and tests the
 * result against the shared bounds. A refusal that carries a message counts as a good outcome,
 * just like a table within the bounds; both give an empty string.
 */
#include "SheetCheck.h"

#include "platform/sheet/SheetFormats.h"
#include "platform/sheet/SheetReader.h"

QString CheckSheetOf(const QByteArray& bytes, SheetFormat format) {
    using namespace sheet;
    try {
        // Small unpacking bounds keep each run short; the bounds' checks
        // are the same whatever their size.
        sheet::Limits limits;
        // One member may unpack to 1 MiB and all of them together to 4 MiB.
        limits.memberBytes = 1 << 20;
        limits.unpackedBytes = 4 << 20;
        const SheetTable t = SheetTable::FromGrid(format == SheetFormat::Xls ? detail::ReadXlsGrid(bytes, limits)
                                                                               : detail::ReadXlsxGrid(bytes, limits),
                                                 limits);
        if (t.ColumnCount() > kMaxColumns || t.RowCount() >= kMaxRows) return QStringLiteral("table over the bounds");
        for (const QString& caption : t.Captions())
            if (caption.trimmed().isEmpty()) return QStringLiteral("a column without a caption");
        for (int r = 0; r < t.RowCount(); ++r) {
            // Rows shorter than the captions are accepted; only a wider one would hold cells
            // without a column.
            if (t.Row(r).size() > t.ColumnCount()) return QStringLiteral("row %1 wider than the captions").arg(r);
            for (const QString& text : t.Row(r))
                if (text.size() > kMaxTextLength) return QStringLiteral("text over the bound in row %1").arg(r);
        }
        return QString();
    } catch (const ESheetRefused& e) {
        // A refusal is expected for bad input, but one without text would leave the user with
        // nothing to read.
        return e.Message().isEmpty() ? QStringLiteral("refused without a line") : QString();
    } catch (const std::exception& e) {
        // Other standard exceptions become a result text, so the caller learns what got out
        // instead of being ended by it.
        return QStringLiteral("escaped: %1").arg(QString::fromUtf8(e.what()));
    }
}
