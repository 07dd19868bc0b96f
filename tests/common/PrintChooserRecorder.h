#pragma once

#include "reports/PrintTableRequest.h"

#include <QList>
#include <QPointer>
#include <QWidget>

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
