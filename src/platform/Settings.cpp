/*
 * Keeps string settings in the user's native store, opening a new QSettings handle for each call
 * rather than sharing one.
 */
#include "Settings.h"

namespace Settings {

std::unique_ptr<QSettings> Open() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromLatin1(kOrganisation));
}

QString ReadString(const QString& name, const QString& defaultValue) {
    return Open()->value(name, defaultValue).toString();
}

void WriteString(const QString& name, const QString& value) {
    auto s = Open();
    s->setValue(name, value);
    // Flushes before returning, so another process can read the value at once.
    s->sync();
}

void Remove(const QString& name) {
    auto s = Open();
    s->remove(name);
    s->sync();
}

QString Location() { return Open()->fileName(); }

}  // namespace Settings
