#pragma once

#include "framework/FieldPlacersUnit.h"
#include "framework/SlotLayoutUnit.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVector>

class QLabel;
class QPushButton;
class QKeyEvent;
class QShowEvent;
class QToolButton;

namespace db {
class DataSet;
}

// "客户资料字段设置窗口": a preview of the client edit window's field area
// in which every caption is a button; a slot's button opens the slot dialog
// for that slot and shows the result in the preview. The opener sets
// FieldsQuery (its open dataset over SYS_CLIENT_FIELD_TABLE ordered by
// FIELD_ORDER), shows the window modally and reads FieldsChanged.
class TSetClientFieldForm : public QDialog, public TFieldPlacers {
    Q_OBJECT
public:
    explicit TSetClientFieldForm(QWidget* parent = nullptr);

    QPointer<db::DataSet> FieldsQuery;
    bool HasFieldRows = false;
    // Set by every slot button, whether or not its dialog ended with OK.
    bool FieldsChanged = false;

    QWidget* Panel1;  // the field panel
    // SpeedButton1 .. SpeedButton22: slots 1 to 20, the address and the note.
    QVector<QToolButton*> SpeedButtons;
    QLabel* Label_Hint;
    QPushButton* Button_Close;

    void FormShow();
    // Shows the rows of FieldsQuery: the fixed buttons' captions, and every
    // row through PlaceFieldControl, which moves the column's preview
    // control into its slot (3 to 20) in front and captions the slot's button.
    void LoadSlots();
    // The handler of slot button `index` (1 to 22).
    void SpeedButtonClick(int index);
    void Button_CloseClick();

    QToolButton* SlotButton(int index) const { return SpeedButtons.value(index - 1); }
    QWidget* PreviewControl(const QString& name) const { return m_controls.value(name); }

protected:
    void showEvent(QShowEvent* event) override;
    // Neither Enter nor Esc does anything here: only "关闭" closes.
    void keyPressEvent(QKeyEvent* event) override;
    QWidget* PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType, double slot,
                       const QString& caption) override;

private:

    QHash<QString, QWidget*> m_controls;
};
