#pragma once

#include "QXChildUnit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>

// A new caption for the main window, posted by a module window (the
// department window when the company is renamed), so that no module links
// the shell. The main window sets its title from it.
namespace FormMessages {
inline constexpr const char* kMainCaption = "TQXMainCaptionMessage";
}  // namespace FormMessages

class TQXCaptionMessage : public QEvent {
public:
    explicit TQXCaptionMessage(QString caption)
        : QEvent(static_cast<QEvent::Type>(EventType())), m_caption(std::move(caption)) {}
    const QString& Caption() const { return m_caption; }
    static int EventType() { return FormMessages::Register(QString::fromLatin1(FormMessages::kMainCaption)); }

private:
    QString m_caption;
};

// Posts the caption to the main window; nothing happens without one.
inline void PostMainCaption(const QString& caption) {
    if (QWidget* main = ApplicationMainForm()) QCoreApplication::postEvent(main, new TQXCaptionMessage(caption));
}

// Shows or hides the main menu's birthday entry "客户生日查询管理" with the
// separator before it, posted by the client list's settings.
namespace FormMessages {
inline constexpr const char* kBirthdayEntry = "TQXBirthdayEntryMessage";
}  // namespace FormMessages

class TQXBirthdayEntryMessage : public QEvent {
public:
    explicit TQXBirthdayEntryMessage(bool visible)
        : QEvent(static_cast<QEvent::Type>(EventType())), m_visible(visible) {}
    bool Visible() const { return m_visible; }
    static int EventType() { return FormMessages::Register(QString::fromLatin1(FormMessages::kBirthdayEntry)); }

private:
    bool m_visible;
};

inline void PostBirthdayEntry(bool visible) {
    if (QWidget* main = ApplicationMainForm()) QCoreApplication::postEvent(main, new TQXBirthdayEntryMessage(visible));
}

// The run context's captions of the service-record kinds changed (a kind
// was renamed): the main window captions its entries of the kinds afresh.
namespace FormMessages {
inline constexpr const char* kKindCaptions = "TQXKindCaptionsMessage";
}  // namespace FormMessages

class TQXKindCaptionsMessage : public QEvent {
public:
    TQXKindCaptionsMessage() : QEvent(static_cast<QEvent::Type>(EventType())) {}
    static int EventType() { return FormMessages::Register(QString::fromLatin1(FormMessages::kKindCaptions)); }
};

inline void PostKindCaptions() {
    if (QWidget* main = ApplicationMainForm()) QCoreApplication::postEvent(main, new TQXKindCaptionsMessage());
}
