/*
 * Turns exceptions that escape event handlers into messages for the user. RunGuarded and
 * TQXApplication::notify catch everything and call HandleCurrentException, which rethrows to learn
 * the type and passes standard exceptions to AppExceptionHandler for the matching branch. The
 * branches share g_reported: once a prompt has said enough, the flag makes ClosingStep skip its
 * own message.
 */
#include "AppExceptionUnit.h"

#include "QXFun.h"
#include "RunContext.h"

#include "platform/FailureReason.h"

namespace AppException {

namespace {

bool g_reported = false;

// Clears the flag whether or not it showed the text, so one exception's prompt does not silence
// the next one's message.
void ClosingStep(const QString& text) {
    if (!g_reported) QXFun::ShowError(text);
    g_reported = false;
}

struct MapRow {
    quint16 code;
    quint8 category;
    quint8 subcode;
    const char* prompt;
};

// In each row the code is category * 256 + subcode, as in 38 * 256 + 6 = 9734. ShowEngineError
// compares all three, so a new row needs them all right to be found.
const MapRow kMap[] = {
    {9734, 38, 6, "其它的数据库表中存在对该纪录的引用,纪录不能删除"},
    {10770, 42, 18, "数据库打开过程发生错误"},
    {9729, 38, 1, "数据库主键重复"},
    {10763, 42, 11, "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
    {10029, 39, 45, "数据太大,不能保存数据"},
    {10243, 40, 3, "有未关闭的数据表"},
};

// Tells the cases apart by the wording of the message, so a changed text at the place that throws
// falls through to the plain prompt. Both %1 marks take the separator: "-" gives YYYY-MM-DD.
void ShowConvertError(const Exception& e) {
    const QString& m = e.Message();
    QString sep = RunContext.DateSeparator;
    if (m.contains(QLatin1String("is not a valid date")))
        QXFun::ShowPrompt(QStringLiteral("请按格式YYYY%1MM%1DD 输入日期").arg(sep));
    else if (m.contains(QLatin1String("Format '%d' invalid or incompatible with argument")))
        QXFun::ShowPrompt(QStringLiteral("指定的格式与参数类型不匹配!"));
    else
        QXFun::ShowPrompt(m);
    g_reported = true;
    ClosingStep(QString());
}

}  // namespace

// Only the first entry is looked at. Without entries no prompt appears, and the closing message
// has the class name and a bare "ErrorCode:".
void ShowEngineError(const db::EDBEngineError& e) {
    QString detail = QStringLiteral("ErrorCode:");
    QString message;
    if (!e.Entries().isEmpty()) {
        const db::ErrorEntry& x = e.Entries().first();
        message = x.message + QLatin1Char('\r');
        detail = QStringLiteral("ErrorCode: (%1,%2,%3,%4)")
                     .arg(x.code)
                     .arg(x.category)
                     .arg(x.subcode)
                     .arg(x.nativeCode);
        bool matched = false;
        // An error with a native code skips the table and gets the general prompt.
        if (x.nativeCode == 0) {
            for (const MapRow& row : kMap) {
                if (row.code == x.code && row.category == x.category && row.subcode == x.subcode) {
                    QXFun::ShowPrompt(QString::fromUtf8(row.prompt));
                    g_reported = true;
                    matched = true;
                    break;
                }
            }
        }
        // g_reported stays false here, so the closing message with the codes follows this prompt.
        if (!matched) QXFun::ShowPrompt(FailureReason::With(QStringLiteral("数据库操作错误"), e.Reason()));
    }
    ClosingStep(e.ClassName() + QLatin1Char(':') + detail + QLatin1Char('\t') + message);
}

// The special types are tested before Exception: an EConvertError is an Exception too, and the
// general branch would otherwise take it.
void AppExceptionHandler(QObject*, const std::exception& e) {
    g_reported = false;
    if (auto* engine = dynamic_cast<const db::EDBEngineError*>(&e)) {
        ShowEngineError(*engine);
    } else if (dynamic_cast<const EAbort*>(&e)) {
        // Silent: the operation has shown its own message.
    } else if (auto* convert = dynamic_cast<const EConvertError*>(&e)) {
        ShowConvertError(*convert);
    } else if (auto* own = dynamic_cast<const Exception*>(&e)) {
        ClosingStep(own->ClassName() + QLatin1Char(':') + own->Message());
    } else {
        ClosingStep(QStringLiteral("Exception:") + QString::fromLocal8Bit(e.what()));
    }
}

void HandleCurrentException(QObject* sender) {
    try {
        // Needs an exception in flight; without one, a bare throw ends the program through
        // std::terminate.
        throw;
    } catch (const std::exception& e) {
        AppExceptionHandler(sender, e);
    } catch (...) {
        g_reported = false;
        ClosingStep(QStringLiteral("Exception:unknown exception"));
    }
}

}  // namespace AppException

bool RunGuarded(QObject* sender, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        AppException::HandleCurrentException(sender);
        return false;
    }
}

bool TQXApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        AppException::HandleCurrentException(receiver);
        // False reports the event as not handled, as the handler did not finish.
        return false;
    }
}
