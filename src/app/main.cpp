/*
 * Makes the application object before the locale and the translators, which need it, then returns
 * the start-up's exit code.
 */
#include "StartUp.h"
#include "Translations.h"

#include "core/AppExceptionUnit.h"

#include <QApplication>

int main(int argc, char** argv) {
    TQXApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi"));
    UseChineseLocale();
    InstallQtTranslations();
    return RunStartUp();
}
