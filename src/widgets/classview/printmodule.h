#pragma once
// What the print module (nibnib_print) offers the program: one function, looked up by name when
// the teacher prints. Both sides are built together, so Qt types cross by reference.

class QPagedPaintDevice;
class QString;
class QWidget;

namespace nibnib {

// Paints the pages on the device; `context` is the caller's.
using PrintPaintFunction = void (*)(QPagedPaintDevice& device, void* context);

// Shows a print dialog with that object name and title over `parent` for a high-resolution printer
// named `documentName`; when it is accepted, paints through `paint` and returns true.
using PrintWithDialogFunction = bool (*)(QWidget* parent, const QString& documentName,
                                         const QString& dialogName, const QString& dialogTitle,
                                         PrintPaintFunction paint, void* context);

inline constexpr char PrintWithDialogSymbol[] = "nibnibPrintWithDialog";

} // namespace nibnib
