#pragma once

#include "platform/bandreport/Report.h"

#include <QString>

#include <memory>

class QWidget;
class TPrevForm;
namespace db { class DataSet; }

// The printed users list "用户列表" of the users window: A4 portrait, a
// ruled row per user, filled to 38 rows a page.

// The layout for the run context's language ("GB": 宋体 10 pt, otherwise
// 新細明體 11 pt; the title 16 pt).
BandReport::Report RepUserLayout(const QString& language);

// The preview window of the list over every row of the users dataset, ready
// to show: its own copy of the rows, and the spreadsheet export of the
// dataset with the serial column. Throws before any window shows when the
// dataset lacks a printed field.
std::unique_ptr<TPrevForm> RepUserPrevForm(QWidget* owner, db::DataSet& users);

// What the users window's print button runs: the preview, modal to `owner`.
void RepUserPreview(QWidget* owner, db::DataSet& users);
