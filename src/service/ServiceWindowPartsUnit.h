#pragma once

#include "RecordKindProfileUnit.h"

#include "framework/attachments/AttachmentProfileUnit.h"
#include "framework/forms/QXRightsUnit.h"
#include "framework/grid/GridPaintUnit.h"

#include <functional>
#include <memory>

class QPainter;
class QWidget;
class TEditServiceRecordForm;
class TQXNDBGrid;
class TQXQuery;
class TServiceFieldSettingsForm;

namespace db {
class DataSet;
}

// What the record windows of a kind (the list window, one client's
// records) do alike: rows drawn by their status, the editor and the
// settings window shown over their records, the documents of the current
// record handed over.
namespace ServiceWindows {

// Rows "未审核" of `records` on light pink (the text in it when selected).
void PaintUnverified(TQXNDBGrid* grid, db::DataSet* records, QPainter* canvas, TGridDrawState state);

// What the editor is opened with.
struct TEditorCall {
    TQXQuery* Records = nullptr;
    db::DataSet* Fields = nullptr;
    db::DataSet* ClientFields = nullptr;
    // One client's records: adds take it, and there is no chooser.
    db::DataSet* Client = nullptr;
    TQXRights Rights;
    bool Add = false;
    bool Edit = false;
};
// Shows `editor` modally on the call; `hook` runs just before (tests).
void ShowEditor(std::unique_ptr<TEditServiceRecordForm> editor, const TEditorCall& call,
                const std::function<void(TEditServiceRecordForm*)>& hook);

// Shows the settings window modally over `fields`; true when it reports a
// change of the fields. Only the administrator may: anyone else is told
// "只有系统管理员才能设置" and nothing is shown.
bool RunSettings(const std::function<TServiceFieldSettingsForm*()>& create, db::DataSet* fields,
                 const std::function<void(TServiceFieldSettingsForm*)>& hook);

// The documents of the current record of `records`: on an empty list the
// prompt "没有" + title + "记录,不能有" + title + "电子文档" and false;
// else the hand-over (owner, header) with the rights of `rights` and
// `mayChange` as the one flag for adding, editing and deleting.
bool DocumentsHandOver(const TRecordKindProfile& profile, db::DataSet* records, const QString& clientId,
                       const QString& clientName, const TQXRights& rights, bool mayChange, TAttachmentHandOver& handOver);

}  // namespace ServiceWindows
