#pragma once

#include "core/QXFunRecords.h"
#include "framework/forms/QXAppPopFormUnit.h"

#include <QString>

class QLabel;
class TEmployeeChooser;
class TEmployeePicker;

// The gift detail list ("礼品赠送明细显示窗口"): the gift records behind a
// total row of the gift statistics, read-only, leading on to the client's
// data and reminders. The statistics window keeps one and reloads it at
// each opening.
class TSelectClientGiftShowForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientGiftShowForm(QWidget* owner = nullptr);
    ~TSelectClientGiftShowForm() override;

    QString HeaderText;
    TSqlCondition ListSql;
    // Handed on to the reminders; none: the list makes one first.
    TEmployeeChooser* EmployeePicker = nullptr;

    QLabel* Label_Header;
    QPushButton* SpeedButton1;  // 相关客户资料
    QPushButton* SpeedButton2;  // 事务提醒资料
    db::DataSet* QyClientFieldName;

    void FormCreate() override;
    // The header set, the list closed and opened on ListSql.
    void LoadGifts();
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    TEmployeePicker* m_ownPicker = nullptr;
};
