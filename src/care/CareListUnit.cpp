#include "CareListUnit.h"

#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

namespace CareList {

ConfiguredList::TRightColumnParts RightColumn(const QList<QPair<QString, QString>>& buttons, const QString& labelText) {
    ConfiguredList::TRightColumnParts parts;
    parts.LabelName = QStringLiteral("QX3DLabel1");
    parts.LabelText = labelText;
    parts.StripName = QStringLiteral("Panel_Bottom");
    // As a strip laid out with margins of 2 above and below and the
    // layout's spacing of 6 between its buttons.
    parts.StripHeight = 26;
    parts.ButtonTop = 2;
    parts.ButtonHeight = 22;
    parts.ButtonGap = 6;
    parts.OddPixelRight = true;
    parts.Buttons = buttons;
    return parts;
}

TQXNDBGrid* AddGrid(QWidget* at, TQXDataSource* source, TQXQuery* query) {
    auto* grid = new TQXNDBGrid(at);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->SetDataSource(source);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    query->DBNGride = grid;
    return grid;
}

}  // namespace CareList
