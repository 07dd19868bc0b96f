#pragma once

#include "reports/chooser/PrintTableRequest.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class MessageRecorder;
class QAction;

// Stands in for the template chooser for the scope of a test: every print
// button's call is kept with its calling window and request, and nothing
// is shown.
class ScopedPrintChooserRecorder {
public:
    ScopedPrintChooserRecorder() {
        m_previous = SetPrintTableChooser([this](QWidget* caller, const TPrintTableRequest& request) {
            callers << caller;
            requests << request;
        });
    }
    ~ScopedPrintChooserRecorder() { SetPrintTableChooser(std::move(m_previous)); }
    ScopedPrintChooserRecorder(const ScopedPrintChooserRecorder&) = delete;
    ScopedPrintChooserRecorder& operator=(const ScopedPrintChooserRecorder&) = delete;

    QList<QPointer<QWidget>> callers;
    QList<TPrintTableRequest> requests;

private:
    TPrintTableChooser m_previous;
};

// What every one-table list's request holds: its key, new templates of type
// "M" under `caption`, the set-data line `masterDataSet` naming `query`,
// templates in the database folder, the worksheet export of the same query
// under `exportName` with a serial column, and `firstTitle` heading the
// export's first column.
void ExpectListPrintRequest(const TPrintTableRequest& r, const QString& printIndex, const QString& caption,
                            const QString& masterDataSet, db::DataSet* query, const QString& exportName,
                            const QString& firstTitle);

// The titles the real chooser lists when `print` is triggered; it is closed
// at once.
QStringList ChooserTitles(QAction* print);

// Without the print right: `print` is off, F11 to `window` reaches no
// chooser, and the command itself (`command`) is refused with the rights
// prompt, which `messages` records.
void ExpectPrintRefused(QWidget* window, QAction* print, const std::function<void()>& command,
                        MessageRecorder& messages, const ScopedPrintChooserRecorder& chooser);
