// nibnib_print: the program's print dialog, the one part of the program that needs Qt's print
// support; loaded by printdialog.cpp when the teacher prints.

#include "widgets/classview/printmodule.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QtGlobal>

extern "C" Q_DECL_EXPORT QDialog* nibnibOpenPrintDialog(QWidget* parent, const QString& documentName,
                                                        const QString& dialogName, const QString& dialogTitle,
                                                        const std::function<void(QPagedPaintDevice&)>& paint)
{
    // The declaration in printmodule.h and this definition stay one type.
    [[maybe_unused]] constexpr nibnib::OpenPrintDialogFunction same = &nibnibOpenPrintDialog;
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setDocName(documentName);
    auto* dialog = new QPrintDialog(printer, parent);
    dialog->setObjectName(dialogName);
    dialog->setWindowTitle(dialogTitle);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The printer goes with the dialog that holds it.
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, paint] { paint(*printer); });
    dialog->open();
    return dialog;
}
