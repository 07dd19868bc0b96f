/*
 * Applies field descriptions and a user's stored column widths to a dataset and its grid, and
 * handles the focus, colour and enabling of the window's controls. ApplyStoredLayout changes the
 * descriptions first, and ApplyDisplayFormats then carries them to the fields, so the two must run
 * in that order around the opening. ShowRecordCountNote runs its own queries over the dataset's
 * statement. The control helpers find widgets by object name or data link and use their tags to
 * decide which ones to leave alone.
 */
#include "QXQueryDisplay.h"

#include "QXDataSourceUnit.h"
#include "QXFun.h"
#include "QueryConditions.h"
#include "QueryStatements.h"

#include "platform/Tag.h"

#include <QWidget>

namespace QXQueryDisplay {

namespace {

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

void ApplyStoredLayout(TQXGridLink& grid, TFieldsDataArray& fields) {
    grid.LoadStoredLayout();
    const QList<QPair<QString, int>> stored = grid.StoredColumns();
    // Without this return the last loop would hide every column of a user who has no stored
    // layout.
    if (stored.isEmpty()) return;
    if (!fields.empty()) {
        for (const auto& [name, px] : stored) {
            for (TFieldsData& d : fields) {
                if (d.FieldName.isEmpty() || d.FieldName != name || d.Width == -1) continue;
                // 80 pixels give (1280 + 50) / 100 = 13 characters, 10 pixels give 2, and 9 pixels
                // give 1, which falls under the limit below.
                int c = (px * 16 + 50) / 100;  // 0.16 characters per pixel, rounded
                if (c >= 2) {
                    d.Width = c;
                } else {
                    // Width 0 makes ApplyDisplayFormats keep the width the field already has. A
                    // column with a footer count or sum stays visible.
                    d.Width = 0;
                    if (d.FooterKind != QLatin1String("@Count") && d.FooterKind != QLatin1String("@Sum")) {
                        d.Visible = false;
                        grid.DeleteStoredColumn(d.FieldName);
                    }
                }
            }
        }
    }
    // This checks the list copied at the start, so a row deleted from the store above still counts
    // as present here.
    for (TFieldsData& d : fields) {
        bool has = false;
        for (const auto& s : stored)
            if (s.first == d.FieldName) has = true;
        if (!has) d.Visible = false;
    }
}

void ApplyDisplayFormats(db::DataSet& data, const TFieldsDataArray& fields) {
    if (fields.empty() || data.FieldCount() < 2) return;
    // The inner loop does not stop at a match: if two descriptions name the same field, the later
    // one wins.
    for (db::Field* f : data.FieldList()) {
        bool described = false;
        for (const TFieldsData& d : fields) {
            if (d.FieldName.isEmpty() || !SameText(d.FieldName, f->FieldName())) continue;
            described = true;
            if (d.FieldKind == QLatin1String("N")) {
                // The default widths are for fields with tag 0; a positive width in the
                // description replaces them further down.
                if (f->Tag() == 0) f->SetDisplayWidth(13);
                f->SetDisplayFormat(QStringLiteral("0.########"));
            } else if (d.FieldKind == QLatin1String("D") && f->Tag() == 0) {
                f->SetDisplayWidth(10);
            }
            f->SetDisplayLabel(d.DisplayName);
            f->SetEditMask(d.EditMask);
            if (d.Width > 0) f->SetDisplayWidth(d.Width);
            f->SetVisible(d.Visible);
            // Width -1 overrides the Visible flag: the field is shown with display width 0.
            if (d.Width == -1) {
                f->SetVisible(true);
                f->SetDisplayWidth(0);
            }
        }
        if (!described) f->SetVisible(false);
    }
}

void ShowRecordCountNote(const db::DataSet& data, const QString& countField) {
    if (countField.isEmpty()) return;
    if (countField != QLatin1String("*") && !IsSqlName(countField)) return;
    // Outside the statement its columns are known by their result names:
    // "A.ID" is the column "ID" of the result (a plain name, as checked).
    QString counted = countField;
    if (counted != QLatin1String("*")) {
        const db::Field* f = data.FindField(QueryConditions::ResolveColumn(TDataSetRow(data), countField).field);
        if (!f) return;
        counted = QLatin1Char('"') + f->FieldName() + QLatin1Char('"');
    }
    // Counted over the statement as it is, with its own parameters, so
    // quoted values and long conditions stay exactly what the rows came from;
    // and only when the result reaches the most a dataset shows.
    const QString inner = StatementWithoutOrderBy(data.SQLText());
    auto firstValue = [&data](const QString& sql) {
        db::DataSet q;
        q.SetDatabaseName(data.DatabaseName());
        q.CopyParamsFrom(data);
        q.SetSQLText(sql);
        q.Open();
        QVariant v = q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
        q.Close();
        return v;
    };
    qint64 n = 0;
    try {
        // Skipping kMaxRows - 1 rows leaves a row only if the result has at least kMaxRows of
        // them. This spares shorter lists the full count.
        if (firstValue(QStringLiteral("SELECT 1 FROM (%1) LIMIT 1 OFFSET %2").arg(inner).arg(db::DataSet::kMaxRows - 1)).isNull())
            return;
        // COUNT over a column leaves out its nulls, while "*" counts every row, so the figure
        // depends on the count field.
        n = firstValue(QStringLiteral("SELECT COUNT(%1) FROM (%2)").arg(counted, inner)).toLongLong();
    } catch (const Exception&) {
        return;  // the note is a courtesy: a count that fails leaves the list open without it
    }
    // The second figure is fixed text and does not follow kMaxRows.
    QXFun::ShowPrompt(QStringLiteral("记录总数是：%1,\n\r实际显示记录数量是：261632。").arg(n));
}

void SetColorSwitching(TQXDataSource* source, bool on) {
    if (source) source->ActiveColor = on;
}

void EnableGrids(std::initializer_list<TQXGridLink*> grids, bool browsing) {
    for (TQXGridLink* g : grids) {
        if (!g || !g->GridWidget()) continue;
        // The tagged grid is skipped both ways: this call neither disables nor enables it.
        if (Tag(g->GridWidget()) != SwitchTag::kGridStaysEnabled) g->GridWidget()->setEnabled(browsing);
    }
}

void FocusActiveControl(QWidget* owner, const QString& name) {
    if (!owner || name.isEmpty()) return;
    QWidget* w = owner->findChild<QWidget*>(name);
    if (!w || Tag(w) == SwitchTag::kBrowsingOnly) return;
    if (w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
}

void PaintActiveControl(QWidget* owner, const QString& name, const QColor& color) {
    if (!owner || name.isEmpty()) return;
    if (QWidget* w = owner->findChild<QWidget*>(name)) SetPaletteColor(w, color);
}

void FocusFieldControl(QWidget* owner, const db::DataSet& data, const QString& fieldName) {
    if (!owner) return;
    const QList<db::FieldDataLink*> links = owner->findChildren<db::FieldDataLink*>();
    for (db::FieldDataLink* link : links) {
        auto* control = qobject_cast<QWidget*>(link->parent());
        // Links of other datasets in the same window are passed over, since a master and its
        // detail may have fields of the same name.
        if (!control || !link->GetDataSource() || link->GetDataSource()->GetDataSet() != &data) continue;
        if (!SameText(link->FieldName(), fieldName)) continue;
        // Plain and fixed controls, of the master part or the detail part.
        const int tag = Tag(control);
        if (tag != 0 && tag != SwitchTag::kFixed && tag != SwitchTag::kDetailBase &&
            tag != SwitchTag::kDetailBase + SwitchTag::kFixed)
            continue;
        // The first control with a fitting tag ends the search, even if it is disabled and cannot
        // take the focus.
        if (control->isEnabled()) control->setFocus(Qt::OtherFocusReason);
        return;
    }
}

}  // namespace QXQueryDisplay
