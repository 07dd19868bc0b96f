#pragma once

#include "platform/bandreport/Report.h"

#include <QString>

#include <memory>

class QWidget;
class TPrevForm;
namespace db {
class DataSet;
}

// The printed reminder list RepAwake: A4 landscape, 23 rows a page and the
// last page filled with ruled empty rows, the stored margins of "RepAwake".
// The list window prints it titled "事务提醒资料"; the reminders of one
// client print it with a line naming the client above the column captions,
// titled "客户事务提醒资料", the outcome one pixel narrower.

struct TRepAwakeClientLine {
    QString NumberCaption;
    QString Number;
    QString NameCaption;
    QString Name;
};

// The layout; with `clientLine` the variant of one client.
BandReport::Report RepAwakeLayout(bool clientLine);

// The preview of the reminders of `reminders` (from its first row; the
// user's row stays), with the export of the seven columns under the
// report's title, ready to show. Without a client line the list window's
// variant.
std::unique_ptr<TPrevForm> RepAwakePrevForm(QWidget* owner, db::DataSet& reminders, const QString& company,
                                            const TRepAwakeClientLine* clientLine = nullptr);
