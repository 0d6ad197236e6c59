/*
 * Builds the ordered, de-duplicated list of folders searched for the program's own files, from the
 * executable's folder to ../share/nibnib beside it, with build-configured folders between.
 */
#include "widgets/shell/datafolders.h"

#include <QCoreApplication>
#include <QDir>

namespace nibnib {

QStringList programDataFolders()
{
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList folders{program.absolutePath()};
#ifdef NIBNIB_HELP_INSTALL_DIR
    folders.append(QStringLiteral(NIBNIB_HELP_INSTALL_DIR));
#endif
#ifdef NIBNIB_HELP_RELATIVE_DIR
    folders.append(QDir::cleanPath(program.filePath(QStringLiteral(NIBNIB_HELP_RELATIVE_DIR))));
#endif
    folders.append(QDir::cleanPath(program.filePath(QStringLiteral("../share/nibnib"))));
    // A configured folder that resolves to one already listed would otherwise be searched twice.
    folders.removeDuplicates();
    return folders;
}

} // namespace nibnib
