/*
 * Finds the print module and calls its entry point. The folders searched are the override, when
 * one is set, or else the program's own folders. printFunction keeps the resolved function along
 * with the folder list it searched, and looks again only when that list changes. openPrintDialog
 * returns null when no folder yields the symbol.
 */
#include "widgets/classview/printdialog.h"

#include "widgets/classview/printmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace nibnib {
namespace {

QStringList& searchPathOverride()
{
    // An empty list means the default search path is used.
    static QStringList folders;
    return folders;
}

// The print function of the first module found on the search path, loaded once and kept.
OpenPrintDialogFunction printFunction()
{
    static OpenPrintDialogFunction function = nullptr;
    static QStringList searched;
    const QStringList folders = printModuleSearchPath();
    // The cached function is reused only when it was found on the same folders; a failed lookup is
    // retried on every call.
    if (function && searched == folders)
        return function;
    function = nullptr;
    searched = folders;
    for (const QString& folder : folders) {
        // QLibrary adds the platform's library prefix and suffix to the base name. Destroying the
        // QLibrary does not unload the module, so the resolved pointer stays usable.
        QLibrary module(QDir(folder).filePath(QStringLiteral("nibnib_print")));
        if (auto resolved =
                reinterpret_cast<OpenPrintDialogFunction>(module.resolve(OpenPrintDialogSymbol))) {
            function = resolved;
            break;
        }
    }
    return function;
}

} // namespace

QStringList printModuleFolders(const QString& programFolder)
{
    const QDir program(programFolder);
    QStringList folders{program.path()};
#ifdef NIBNIB_PRINT_RELATIVE_DIR
    folders.append(QDir::cleanPath(program.filePath(QStringLiteral(NIBNIB_PRINT_RELATIVE_DIR))));
#endif
    // Drops the relative folder when it resolves to the program's own folder.
    folders.removeDuplicates();
    return folders;
}

QStringList defaultPrintModuleSearchPath()
{
    return printModuleFolders(QCoreApplication::applicationDirPath());
}

void setPrintModuleSearchPath(const QStringList& folders)
{
    searchPathOverride() = folders;
}

QStringList printModuleSearchPath()
{
    return searchPathOverride().isEmpty() ? defaultPrintModuleSearchPath() : searchPathOverride();
}

QDialog* openPrintDialog(QWidget* parent, const QString& documentName,
                         const std::function<void(QPagedPaintDevice&)>& paint)
{
    const OpenPrintDialogFunction function = printFunction();
    if (!function)
        return nullptr;
    return function(parent, documentName, QStringLiteral("dlgPrint"), QStringLiteral("印刷"), paint);
}

} // namespace nibnib
