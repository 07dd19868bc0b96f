#pragma once

#include "QXFindBaseUnit.h"

#include <QList>
#include <QStringList>

class QRadioButton;
class TQXListBox;

// The multi-condition search window: conditions are added to a list with
// "增加", each later one behind "并且" (and) or "或者" (or), and confirmed
// together.
class TQXFindForm : public TQXFindBaseForm {
    Q_OBJECT
public:
    explicit TQXFindForm(QWidget* owner = nullptr);

    QLabel* Label_Logic;
    QRadioButton* AndButton;
    QRadioButton* OrButton;
    QPushButton* DownButton;
    QPushButton* ClearButton;
    TQXListBox* ListBox1;

    // The fragments and the display lines of the conditions added so far.
    QList<TSqlCondition> Conditions;
    QStringList Lines;

    void DownButtonClick();
    void ClearButtonClick();
    void SureButtonClick();
    void AllDataButtonClick();
    // Empties the boxes, the inputs, the lines and the fragments.
    void ClearAll();

protected:
    bool ArrowsMove(QWidget* control) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnableClear();
    void ShowLines();
};
