#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace {

// The file dialog names a folder's type with words that Qt's zh_CN
// catalogue has no entry for; asked after the catalogue, this answers them.
class TFileTypeWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0) return QString();
        static const char* const kWords[][2] = {{"Folder", "文件夹"},   {"File Folder", "文件夹"}, {"File", "文件"},
                                                {"Drive", "驱动器"},    {"Shortcut", "快捷方式"},  {"Unknown", "未知"}};
        for (const auto& w : kWords)
            if (std::strcmp(sourceText, w[0]) == 0) return QString::fromUtf8(w[1]);
        return QString();
    }
};

}  // namespace

bool InstallQtTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Translators installed later are asked first.
    QCoreApplication::installTranslator(new TFileTypeWords(app));
    // Owned by the application, so the texts stay for its whole life.
    auto* translator = new QTranslator(app);
    // "qt_zh_CN" gathers the catalogues of every Qt module.
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

void UseChineseLocale() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
