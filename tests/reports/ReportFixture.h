#pragma once

#include "platform/bandreport/Report.h"
#include "platform/bandreport/RowSnapshot.h"

#include <QStringList>

#include <memory>

// A money list as most statistics print it: title, company line, serial,
// name, an amount with its "￥" total in the summary, the standard footer;
// `rowsPerPage` rows a page. The total's id is "amount".
BandReport::Report FixtureReport(int rowsPerPage = 10);
// Rows ("客户1", amount1), ("客户2", amount2), ... of fields NAME, AMOUNT.
std::shared_ptr<BandReport::RowSnapshot> FixtureRows(const QStringList& amounts);
// The same rows as table QX_FIXTURE (NAME, AMOUNT REAL) of the database.
void CreateFixtureTable(const QString& databaseName, const QStringList& amounts);
// n amounts "1.00", "2.00", ...
QStringList Amounts(int n);

// The text of each page of a PDF file, as a PDF reader extracts it; empty
// when the file does not load.
QStringList PdfPageTexts(const QString& path);
