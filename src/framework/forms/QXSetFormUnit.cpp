/*
 * Hands its owner window and an input-method name on to the shared form service.
 */
#include "QXSetFormUnit.h"

#include "FormServicesUnit.h"

#include <QWidget>

TQXSetForm::TQXSetForm(QWidget* owner) : QObject(owner), m_owner(owner) { setObjectName(QStringLiteral("QXSetForm")); }

void TQXSetForm::ApplyIme(const QString& imeName) { SetFormImeNameExcept(m_owner, imeName); }
