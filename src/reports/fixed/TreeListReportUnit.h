#pragma once

#include "platform/bandreport/Report.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;
class TPrevForm;

// The printed lists of a tree window (regions, departments): the indented
// rows of a subtree in a ruled table, with or without a serial column, A4,
// 35 rows a page, the title centred and the company above the headings, the
// standard footer; previewed with the spreadsheet export of the same rows.
struct TTreeListColumn {
    QString Heading;
    QString Field;
    double Width = 0;        // millimetres without the serial column
    double SerialWidth = 0;  // millimetres beside it
};

struct TTreeListReport {
    QString Name;        // the layout without the serial column
    QString SerialName;  // the layout with it
    QString Title;       // printed above, and the export's name
    QList<TTreeListColumn> Columns;
    // The fields each row holds, in order, with their export titles.
    QList<QPair<QString, QString>> Export;
};

BandReport::Report TreeListLayout(const TTreeListReport& report, bool withSerial);

// The preview of the rows (each holding the export fields in order), ready
// to show; the rows stay its own copy: nothing reads the table again.
std::unique_ptr<TPrevForm> TreeListPrevForm(QWidget* owner, const TTreeListReport& report,
                                            const std::vector<QStringList>& rows, bool withSerial,
                                            const QString& company);
