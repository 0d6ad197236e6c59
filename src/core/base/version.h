#pragma once
// The program's version as major, minor and revision joined by "." ("1.1.0"), and the main
// window's caption that shows it.

#include <QString>

namespace nibnib {

QString versionText();
QString mainWindowCaption();

} // namespace nibnib
