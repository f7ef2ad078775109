#include "ProgramLocale.h"

#include <QLocale>

namespace ProgramLocale {

void SetLocaleFormats()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

} // namespace ProgramLocale
