/*
 * Keeps the program's settings as text in a QSettings store that is opened anew for each call. The
 * named readers and writers go through ReadRegString and WriteRegString, so the message about a
 * failed key is shown there and callers need no check of their own. ReadRegKeyString and
 * WriteRegKeyString work on a key the caller holds and show nothing. Missing or unusable text
 * turns into a default in the reader of that value.
 */
#include "RegistryUnit.h"

#include "QXFun.h"

#include "platform/Settings.h"

#include <QRegularExpression>

namespace {

void ShowKeyError() { QXFun::ShowPromptFor(nullptr, QStringLiteral("注册表打开错误")); }

// Both tests are needed: the pattern refuses " 5", whose blank toInt would skip, and toInt refuses
// digits beyond an int, such as 2147483648.
bool IsWholeNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch()) return false;
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

QString ReadNamed(const char* name) { return ReadRegString(QString::fromLatin1(name)); }
void WriteNamed(const char* name, const QString& text) { WriteRegString(QString::fromLatin1(name), text); }

}  // namespace

std::unique_ptr<QSettings> OpenRegKey() {
    auto key = Settings::Open();
    // A key that can be read but not written counts as not opened, so reading fails with it too.
    if (key->status() != QSettings::NoError || !key->isWritable()) return nullptr;
    return key;
}

QString ReadRegKeyString(QSettings& key, const QString& name) {
    const QVariant v = key.value(name);
    if (!v.isValid()) return QString();
    // A value stored as a number raises here; toString would quietly convert it and hide the wrong
    // type.
    if (v.typeId() != QMetaType::QString)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v.toString();
}

bool WriteRegKeyString(QSettings& key, const QString& name, const QString& text) {
    key.setValue(name, text);
    // setValue returns no result, so the change is flushed first and the status asked afterwards.
    key.sync();
    return key.status() == QSettings::NoError;
}

QString ReadRegString(const QString& name) {
    auto key = OpenRegKey();
    if (!key) {
        ShowKeyError();
        return QString();
    }
    return ReadRegKeyString(*key, name);
}

// Gives text and not a number, so that callers can tell a missing value (empty) from a stored "0".
QString ReadRegInteger(const QString& name) {
    const QString text = ReadRegString(name);
    return IsWholeNumber(text) ? text : QString();
}

void WriteRegString(const QString& name, const QString& text) {
    auto key = OpenRegKey();
    // The null test comes first, as the write dereferences the key; either failure shows the same
    // message.
    if (!key || !WriteRegKeyString(*key, name, text)) ShowKeyError();
}

void WriteRegValue(const QString& name, const QString& text) { WriteRegString(name, text); }

QString ReadImeName() { return ReadNamed(kRegImeName); }
void WriteImeName(const QString& name) { WriteNamed(kRegImeName, name); }

std::optional<QColor> ReadPanelColor() {
    const QString text = ReadRegInteger(QString::fromLatin1(kRegPanelColor));
    // Negative values are the platform's system colours, which have no
    // fixed value to paint; the designed colour stays.
    if (text.isEmpty() || text.toInt() < 0) return std::nullopt;
    return QXFun::ColorFromRef(text.toUInt());
}

void WritePanelColor(const QColor& color) {
    // Red sits in the lowest byte: red 16, green 32, blue 48 give 16 + 8192 + 3145728 = 3153936.
    // The largest result, 16777215, fits an int, so ReadPanelColor accepts whatever is written
    // here. Alpha is not kept.
    const unsigned ref = unsigned(color.red()) | unsigned(color.green()) << 8 | unsigned(color.blue()) << 16;
    WriteNamed(kRegPanelColor, QString::number(ref));
}

QString ReadBackgroundPicture() { return ReadNamed(kRegBackgroundPicture); }
void WriteBackgroundPicture(const QString& file) { WriteNamed(kRegBackgroundPicture, file); }

void WriteBirthdayDayCount(const QString& typed) { WriteNamed(kRegBirthdayDayCount, typed); }

TReceiptPaper ReadReceiptPaper() {
    const QString text = ReadRegInteger(QString::fromLatin1(kRegReceiptPaper));
    if (text.isEmpty()) return TReceiptPaper::A4Portrait;
    // Compared as a number, so "01" selects the same paper as "1".
    switch (text.toInt()) {
    case 1: return TReceiptPaper::A5Landscape;
    case 2: return TReceiptPaper::Custom210x140;
    default: return TReceiptPaper::A4Portrait;
    }
}

// The enumerator's number is what gets stored, so renumbering TReceiptPaper would change the
// meaning of settings already saved.
void WriteReceiptPaper(TReceiptPaper paper) { WriteNamed(kRegReceiptPaper, QString::number(int(paper))); }

void WriteListReportPaper(TListReportPaper paper) {
    WriteNamed(kRegListReportPaper, QString::number(int(paper)));
}
