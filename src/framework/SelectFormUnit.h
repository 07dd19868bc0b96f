#pragma once

#include "platform/db/DataSource.h"

#include <QDialog>

class QPushButton;
class TQXNDBGrid;

// A window that lists the rows of a statement the caller prepares and lets
// the user pick one; it does not know what it shows.
class TSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectForm(QWidget* parent = nullptr);
    ~TSelectForm() override;

    void FormShow();
    void Button_OKClick();
    void Button_CancelClick();
    void DBGridDblClick();

    // Widens or narrows the columns so the rows fill the window (display
    // characters, halves rounded to even).
    static QList<int> FitColumnWidths(const QList<int>& widths);

    db::DataSet* Query_Select;
    db::DataSource* DataSource_Select;
    TQXNDBGrid* DBGrid;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
