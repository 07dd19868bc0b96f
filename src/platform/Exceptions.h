#pragma once

#include <QString>
#include <exception>

// The program's exception family. Every failure is an exception; the
// application handler maps the known kinds to fixed prompts and shows the
// rest with its class name and message.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#define QX_EXCEPTION_CLASS(Name, Base)                                           \
    class Name : public Base {                                                   \
    public:                                                                      \
        using Base::Base;                                                        \
        QString ClassName() const override { return QStringLiteral(#Name); }     \
    };

// A refused operation has already told the user why; nothing more is shown.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    QString ClassName() const override { return QStringLiteral("EAbort"); }
};

QX_EXCEPTION_CLASS(EConvertError, Exception)
QX_EXCEPTION_CLASS(ERangeError, Exception)
QX_EXCEPTION_CLASS(EDatabaseError, Exception)
QX_EXCEPTION_CLASS(EInvalidOperation, Exception)

// Raises the silent abort; used after a routine has shown its own message.
[[noreturn]] inline void Abort() { throw EAbort(); }
