#pragma once

#include <QByteArray>

// The PDF writer of the toolkit shows every glyph with an operator of its
// own ("dx dy Td <glyph> Tj"). A reader that guesses a page's text
// direction from its layout takes a page of short texts in table columns
// for vertical text and then breaks after every glyph, so the text cannot
// be searched or copied as written. JoinGlyphRuns rewrites each run of
// glyphs the writer placed on one baseline as one TJ array that puts every
// glyph where it stood.
namespace PdfTextRuns {

// The file as the toolkit's writer wrote it, with the runs joined. Only
// that writer's shape is taken (one xref table, compressed page contents,
// Identity-H fonts with their widths); a file or a text block it does not
// understand comes back as it was.
QByteArray JoinGlyphRuns(const QByteArray& pdf);

}  // namespace PdfTextRuns
