#pragma once

#include "framework/forms/QXAppPopFormUnit.h"

#include "core/QXFunRecords.h"

#include <QPointer>
#include <QString>

class QLabel;
class TEmployeePicker;
namespace db {
class DataSet;
}

// "产品配件销售明细窗口": the accessory lines behind one row of the
// accessory sales statistics, read-only, with the sale, the sale's
// documents (viewed, never changed) and the client of the current line.
// The opener hands the heading, the bound statement, its client-field
// dataset and its employee picker (may be none), calls LoadAdjuncts and
// shows the window modally.
class TShowClientAdjunctForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TShowClientAdjunctForm(QWidget* owner = nullptr);
    ~TShowClientAdjunctForm() override;

    // ---- handed in by the opener ---------------------------------------
    QString LinesHeading;
    TSqlCondition LinesSelect;
    db::DataSet* ClientFieldQuery = nullptr;
    QPointer<TEmployeePicker> EmployeePicker;

    QLabel* Label_Heading;
    QPushButton* SpeedButton3;  // 产品资料
    QPushButton* SpeedButton4;  // 相关电子文档资料
    QPushButton* SpeedButton1;  // 相关客户资料

    // The heading into its band, then the statement opened.
    void LoadAdjuncts();

    void FormCreate() override;
    void FormShow() override;

private:
    QList<QObject*> m_hooks;
};
