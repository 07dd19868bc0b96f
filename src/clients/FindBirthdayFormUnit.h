#pragma once

#include "core/QXFunRecords.h"
#include "framework/search/FixedDialogUnit.h"

#include <functional>

class QProgressBar;
class QLabel;
class TQX3DLabel;
class TQXDataSource;
class TQXEdit;
class TQXQuery;

// The clients as a list reads them when it names no columns of its own.
inline constexpr const char* kPlainClientSource = "SELECT * FROM QX_CLIENT_TABLE";

// Fills the birthday list with the clients of the region condition (empty:
// all clients) whose birthday on the checked column falls into the window
// of RunContext.BirthdayDayCount from today. The list is emptied first, on
// `source` (the list's SELECT without its WHERE, so the list keeps its
// columns, looked-up ones included); the found clients become rows of the
// list only, nothing is written. The list's check and insert rules are set
// aside while the rows are copied and given back afterwards, also after a
// failure: each row is a client that exists, and a copy is no new client.
// `progress` hears the rows handled out of those read. Answers the rows of
// the list.
int FillBirthdayList(TQXQuery& list, const QString& birthdayField, const TSqlCondition& region,
                     const std::function<void(int done, int total)>& progress = {},
                     const QString& source = QString::fromLatin1(kPlainClientSource));
// Empties the list: opened on `source` under a condition no client meets.
void OpenEmptyClientList(TQXQuery& list, const QString& source);

// The list's check rules set aside while it lives, given back when it ends.
class TCheckRulesAside {
public:
    explicit TCheckRulesAside(TQXQuery& list);
    ~TCheckRulesAside();
    TCheckRulesAside(const TCheckRulesAside&) = delete;
    TCheckRulesAside& operator=(const TCheckRulesAside&) = delete;

private:
    TQXQuery& m_list;
    TCheckDataArray m_checks;
};

// "查找指定日期内过生日的客户": the day window of the birthday search, from
// -31 (back) to 31 (ahead). "开始查找", which Esc presses too, searches the
// region the owner set and closes with "OK"; "关闭" closes with "cancel".
class TFindBirthdayForm : public TFixedDialog {
    Q_OBJECT
public:
    explicit TFindBirthdayForm(QWidget* parent = nullptr);

    // Set by the birthday window: its list, once; the region before each
    // showing; the checked birthday column.
    TQXQuery* ListQuery = nullptr;
    TQXDataSource* ListSource = nullptr;
    TSqlCondition RegionCondition;
    QString BirthdayField;
    // The list's SELECT without its WHERE.
    QString ClientSource = QString::fromLatin1(kPlainClientSource);
    // The rows of the list after the last completed search.
    QString FoundCount;

    TQX3DLabel* QX3DLabel1;
    TQXEdit* QXEdit1;
    QLabel* Animate1;
    QProgressBar* ProgressBar1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    void Button_okClick();
};
