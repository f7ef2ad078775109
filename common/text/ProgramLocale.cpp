#include "ProgramLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace ProgramLocale {

QLocale locale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

void SetLocaleFormats()
{
    QLocale::setDefault(locale());
}

bool InstallQtTranslations()
{
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    // The program speaks Chinese on every machine, whatever the machine's locale says; Qt would
    // otherwise pick its texts from the system locale and show "OK" and "Cancel" on an English or
    // C-locale system (such as a freshly installed till).
    auto *translator = new QTranslator(app);
    if (!translator->load(locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace ProgramLocale
