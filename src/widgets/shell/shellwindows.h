#pragma once
// The splash window, the About box and the help command.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace nibnib {

// frmSplash: shown without an owner while the main window loads; start-up shows, repaints and
// closes it.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
};

// frmAbout: modal, owned by the main window; OK (Enter or Esc) closes it.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

// The help file's name, fixed for the program.
inline constexpr char16_t HelpFileName[] = u"NIBNIBHELP.HLP";

// Replaces the folders searched for the help file (tests); an empty list puts the default,
// programDataFolders() (datafolders.h), back.
void setHelpSearchPath(const QStringList& folders);
QStringList helpSearchPath();
// The first help file found on the search path; empty when there is none.
QString findHelpFile();

// The Help menu's "ﾍﾙﾌﾟ": shows the help file's contents in the help viewer window
// ("NibnibHelpViewer", owned by the main window and not modal), or says why it cannot.
void showHelpContents(QWidget* mainWindow);

} // namespace nibnib
