#pragma once

#include "ClientFormUnit.h"

#include "core/QXFunRecords.h"

class TFindBirthdayForm;
class TQXThread;
struct TBirthdayStart;

// "客户生日查询窗口": the client list over the clients whose birthday falls
// into the day window, found by the day dialog or by selecting a region,
// or handed over by the start-up offer. It is the client list with its
// columns, layout ("ClientForm"), related-record strip, edit window,
// move, delete and print; the list holds only found clients (rows of the
// list alone), and it has no batch, settings or region editing. A new
// client needs a region below the top node.
class TClientBirthdayQueryForm : public TClientForm {
    Q_OBJECT
public:
    explicit TClientBirthdayQueryForm(QWidget* owner = nullptr);
    ~TClientBirthdayQueryForm() override;

    TFindBirthdayForm* FindBirthdayForm = nullptr;
    TQXThread* QXThread1 = nullptr;
    // Set by the start-up offer before the window shows: the clients to
    // list, and the label over them.
    TSqlCondition InitialCondition;
    QString InitialHeading;
    // The start-up offer's hand-over into the two above.
    void TakeStart(const TBirthdayStart& start);

    // The checked birthday column; empty when none is configured.
    const QString& BirthdayField() const { return m_birthdayField; }
    // Set from creation until the window is first activated: tree
    // selections search nothing meanwhile.
    bool Starting() const { return m_starting; }

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    // A selected region is searched with the current day count.
    void BuildQuery() override;
    void SearchBirthdays();
    // "查找F10": the day dialog over the selected region.
    void button_findClick() override;
    void button_addClick() override;
    // No batch and no settings in this window, by button or by key.
    void button_saveClick() override {}
    void Button_OtherClick() override {}
    // The list with its columns and no client, unless it is open.
    void OpenEmptyList();
    // The region part of the search, kept for the region it was built for.
    const TSqlCondition& RegionCondition();

private:
    bool RefuseWithoutField();
    // Shows the dialog with the rules set aside; on OK writes the label.
    bool RunDialog();
    void ShowFound(const QString& count, const QString& days);

    bool m_starting = true;
    QString m_birthdayField;
    TSqlCondition m_regionCondition;
    QString m_regionConditionFor;
    bool m_pressedCurrent = false;
};
