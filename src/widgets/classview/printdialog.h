#pragma once
// Printing through the system's print dialog. Qt's print support is a library the program loads
// only when the teacher prints: it lives in a small module of the program's own (nibnib_print,
// beside the program or in its installed library folder), so that a pupil's start-up does not
// load it.

#include <functional>
#include <QString>
#include <QStringList>

class QDialog;
class QPagedPaintDevice;
class QWidget;

namespace nibnib {

// Opens the print dialog (`dlgPrint`, titled 印刷) over `parent`, modal to its window, for a
// printer at high resolution named `documentName`, and returns it without waiting: when the
// teacher accepts it, `paint` paints the pages. Null, with nothing opened, where the print module
// could not be loaded.
QDialog* openPrintDialog(QWidget* parent, const QString& documentName,
                         const std::function<void(QPagedPaintDevice&)>& paint);

// The folders a program in `programFolder` searches for the print module, in order: its own
// folder, then the installed library folder relative to it.
QStringList printModuleFolders(const QString& programFolder);
// Those of this program.
QStringList defaultPrintModuleSearchPath();
// Replaces the folders searched (tests); an empty list puts the default search back.
void setPrintModuleSearchPath(const QStringList& folders);
QStringList printModuleSearchPath();

} // namespace nibnib
