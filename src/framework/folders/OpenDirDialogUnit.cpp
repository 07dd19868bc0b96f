/*
 * Wraps the folder window as a component that is run with Execute and then read with GetDirectory.
 */
#include "OpenDirDialogUnit.h"

#include <QFont>
#include <QLineEdit>

TOpenDirDialog::TOpenDirDialog(QObject* parent) : QObject(parent), m_form(std::make_unique<TDirOpenForm>()) {}

TOpenDirDialog::~TOpenDirDialog() = default;

bool TOpenDirDialog::Execute() {
    // Set on every run, so a language or dialog type changed between runs takes effect the next
    // time.
    m_form->setWindowTitle(m_dialogType == TDialogType::Open ? QStringLiteral("选择要保存的目录")
                                                            : QStringLiteral("选择要存放的目录"));
    m_form->setFont(m_language == TLanguage::GB ? QFont(QStringLiteral("宋体"), 9)
                                                : QFont(QStringLiteral("新細明體"), 11));
    return m_form->exec() == QDialog::Accepted;
}

QString TOpenDirDialog::GetDirectory() const {
    // Reads the field whatever way the window was closed, so callers must check the result of
    // Execute first.
    QString folder = m_form->EditDirectory->text().trimmed();
    // No folder chosen stays empty rather than becoming the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}
