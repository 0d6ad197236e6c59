/*
 * Joins the three build-time version numbers with dots and puts that text after the main window's
 * caption prefix.
 */
#include "core/base/version.h"

namespace nibnib {

QString versionText()
{
    return QString::number(NIBNIB_VERSION_MAJOR) + QLatin1Char('.') + QString::number(NIBNIB_VERSION_MINOR) +
           QLatin1Char('.') + QString::number(NIBNIB_VERSION_PATCH);
}

QString mainWindowCaption()
{
    return QStringLiteral("にぶにぶ    Ver") + versionText();
}

} // namespace nibnib
