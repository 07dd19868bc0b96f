#pragma once

#include "platform/db/EngineError.h"

#include <QApplication>
#include <exception>
#include <functional>

class QObject;

// The application-wide handler: known engine errors become fixed prompts, a
// mistyped date shows the expected format, the silent abort stays silent,
// anything else is shown with its class name and message.
namespace AppException {

void AppExceptionHandler(QObject* sender, const std::exception& e);
// Handles the exception being caught right now (call inside a catch block).
void HandleCurrentException(QObject* sender = nullptr);
void ShowEngineError(const db::EDBEngineError& e);

}  // namespace AppException

// Runs an event handler; whatever it throws goes to the application's
// handler (the silent abort stays silent), never into the event loop. False
// when it threw.
bool RunGuarded(QObject* sender, const std::function<void()>& handler);

// Every event handler runs inside notify; whatever escapes one reaches the
// handler above instead of ending the program.
class TQXApplication : public QApplication {
public:
    TQXApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
