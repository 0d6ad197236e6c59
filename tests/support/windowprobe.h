#pragma once
// What tests read of the windows that the program itself never asks for: the main window's tab
// control, the folder the data folder dialog would make the data folder before OK, a shape's fill.

#include "widgets/options/optionsdialog.h"
#include "widgets/shell/filledshape.h"
#include "widgets/shell/mainwindow.h"

#include <QColor>
#include <QString>

class QTabWidget;

namespace nibnib::test {

struct WindowProbe
{
    static QTabWidget* tabs(const MainWindow& window) { return window.m_tabs; }
    static const QString& chosenFolder(const OptionsDialog& dialog) { return dialog.m_chosenFolder; }
    static QColor fillColour(const FilledShape& shape) { return shape.m_fill; }
};

} // namespace nibnib::test
