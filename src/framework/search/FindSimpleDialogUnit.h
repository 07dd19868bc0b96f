#pragma once

#include "QXFindBaseUnit.h"
#include "QXFindSimpleFormUnit.h"

#include <memory>

// The single-condition search of a data window; the chosen field, relation
// and value stay between searches.
class TFindSimpleFormDialog : public TFindDialogBase {
    Q_OBJECT
public:
    explicit TFindSimpleFormDialog(QObject* owner = nullptr);
    ~TFindSimpleFormDialog() override;

    void SetFields(const TFieldsDataArray& fields);
    bool Execute();
    // The condition built on OK, with its values.
    TSqlCondition GetWhere() const { return m_window->Where; }

    TQXFindSimpleForm* Window() const override { return m_window.get(); }

    // The window's and the date picker's font for a language: "BIG5" the
    // traditional-Chinese font at 11 points, "GB" "宋体" at 9.
    static QFont FontOf(TLanguage language);

private:
    std::unique_ptr<TQXFindSimpleForm> m_window;
};
