// nibnib_print: the program's print dialog, the one part of the program that needs Qt's print
// support; loaded by printdialog.cpp when the teacher prints.

#include "widgets/classview/printmodule.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QtGlobal>

extern "C" Q_DECL_EXPORT bool nibnibPrintWithDialog(QWidget* parent, const QString& documentName,
                                                    const QString& dialogName, const QString& dialogTitle,
                                                    nibnib::PrintPaintFunction paint, void* context)
{
    // The declaration in printmodule.h and this definition stay one type.
    [[maybe_unused]] constexpr nibnib::PrintWithDialogFunction same = &nibnibPrintWithDialog;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(dialogName);
    dialog.setWindowTitle(dialogTitle);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paint(printer, context);
    return true;
}
