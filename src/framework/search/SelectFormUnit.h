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
    // Narrows the widths in proportion when together they exceed the room
    // (in the same unit), so the rows need no sideways scroll.
    static QList<int> ShrinkToRoom(const QList<int>& widths, int room);

    db::DataSet* Query_Select;
    db::DataSource* DataSource_Select;
    TQXNDBGrid* DBGrid;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The window sees keys before its controls: Enter confirms even on
    // "关闭[F12]".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(QKeyEvent* event);
    // The room the grid gives its columns, in display characters.
    int GridRoomInCharacters() const;
};
