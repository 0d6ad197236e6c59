#pragma once
// The splash window, the About box and the help command.

#include <QDialog>
#include <QWidget>

namespace nibnib {

class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
};

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

// The Help menu's "ﾍﾙﾌﾟ": shows the help file's contents for the main window.
void showHelpContents(QWidget* mainWindow);

} // namespace nibnib
