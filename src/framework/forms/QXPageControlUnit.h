#pragma once

#include "platform/db/DataSource.h"

#include <QColor>
#include <QPointer>
#include <QTabWidget>

#include <functional>

// A page control that refuses to change pages while one of its watched data
// sources is adding or editing a row, and to leave the first page while the
// master query is empty.
class TQXPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TQXPageControl(QWidget* parent = nullptr);

    QPointer<db::DataSource> DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6,
        DataSource7;
    QPointer<db::DataSet> QyMaster;
    QColor Color;  // kept with the window; no effect

    // Asked before the page changes; clearing the flag keeps the page.
    std::function<void(bool& allowChange)> OnChanging;

    // Puts CheckPageChange in front of OnChanging and sets the hand cursor;
    // the owning window calls it when it is created.
    void HookChanging();
    void CheckPageChange(bool& allowChange);

    // Goes to a page as a click on its tab does: only when allowed.
    bool ChangePage(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Allowed();

    std::function<void(bool&)> m_previous;
};
