#pragma once
// The help viewer window and the reading of the help file (the help command itself is
// showHelpContents in shellwindows.h).

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace nibnib {

struct HelpReadResult
{
    bool ok = false;
    QString html;
    QString error; // a short Japanese description for the message box
};

// Reads the help file: our own HTML document in UTF-8.
HelpReadResult readHelpFile(const QString& path);

// "NibnibHelpViewer": a small window, not modal, owned by the main window.
class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* owner);

    // Shows the contents (the start) of the help file at path.
    void showContents(const QString& path);
    QTextBrowser* browser() const;

private:
    QTextBrowser* m_browser = nullptr;
};

} // namespace nibnib
