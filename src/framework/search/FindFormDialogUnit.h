#pragma once

#include "QXFindBaseUnit.h"
#include "QXFindFormUnit.h"

#include <memory>

// The multi-condition search of a data window: the user adds conditions on
// the fields the window describes; the window joins the fragments into its
// WHERE clause and shows the text.
class TFindFormDialog : public TFindDialogBase {
    Q_OBJECT
public:
    explicit TFindFormDialog(QObject* owner = nullptr);
    ~TFindFormDialog() override;

    void SetFields(const TFieldsDataArray& fields);
    bool Execute();
    // The first fragment without a logic word, each later one beginning with
    // " and " or " or ", its values in order of its marks.
    QList<TSqlCondition> GetConditionList() const;
    // The fragments joined in order inside parentheses.
    TSqlCondition GetCondition() const { return JoinConditionList(GetConditionList()); }
    QString GetConditionText() const;
    void Clear();

    TQXFindForm* Window() const override { return m_window.get(); }

private:
    std::unique_ptr<TQXFindForm> m_window;
};
