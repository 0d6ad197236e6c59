#pragma once
// What the print module (nibnib_print) offers the program: one function, looked up by name when
// the teacher prints. Both sides are built together, so Qt and standard library types cross by
// reference.

#include <functional>

class QDialog;
class QPagedPaintDevice;
class QString;
class QWidget;

namespace nibnib {

// Opens a print dialog with that object name and title over `parent`, modal to its window, for a
// high-resolution printer named `documentName`, and returns it without waiting for the answer:
// when it is accepted, `paint` paints the pages on the printer. The dialog deletes itself, and
// its printer, once closed.
using OpenPrintDialogFunction = QDialog* (*)(QWidget* parent, const QString& documentName,
                                             const QString& dialogName, const QString& dialogTitle,
                                             const std::function<void(QPagedPaintDevice&)>& paint);

inline constexpr char OpenPrintDialogSymbol[] = "nibnibOpenPrintDialog";

} // namespace nibnib
