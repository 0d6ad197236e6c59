// The help command: finds "NIBNIBHELP.HLP" (our own HTML document) and shows it in a small help
// viewer window of the main window.
#include "widgets/shell/helpviewer.h"
#include "widgets/shell/datafolders.h"
#include "widgets/shell/japanesefont.h"
#include "widgets/shell/shellwindows.h"
#include "widgets/shell/zoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace nibnib {
namespace {

// The help command's texts.
constexpr char16_t ApplicationTitle[] = u"にぶにぶ";
constexpr char16_t NoHelpText[] =
    u"ﾍﾙﾌﾟの目次を表示できません。 このﾌﾟﾛｼﾞｪｸﾄに関連付けられたﾍﾙﾌﾟが存在しません。";
constexpr char16_t ViewerTitle[] = u"にぶにぶ ﾍﾙﾌﾟ";
constexpr char16_t BackCaption[] = u"戻る";
constexpr char16_t ContentsCaption[] = u"目次";
constexpr char16_t CannotOpenText[] = u"ﾍﾙﾌﾟ ﾌｧｲﾙを開けませんでした。\n%1\n（%2）";
constexpr char16_t CannotReadText[] = u"ﾍﾙﾌﾟ ﾌｧｲﾙを読み取れませんでした。\n%1\n（%2）";
constexpr char16_t NotUtf8Text[] =
    u"ﾍﾙﾌﾟ ﾌｧｲﾙの中身が正しくありません。\n%1\n（UTF-8 の HTML 文書ではありません）";

// Holds the folders given to setHelpSearchPath. A function-local static exists from its first use
// and stays empty until it is set.
QStringList& searchPathOverride()
{
    static QStringList folders;
    return folders;
}

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// The box is not modal, has an owner and deletes itself on close, so callers keep no pointer to
// it. The object name lets it be found by name.
void showMessage(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& message,
                 const char* objectName)
{
    auto* box = new QMessageBox(icon, title, message, QMessageBox::Ok, owner);
    box->setObjectName(QLatin1String(objectName));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

void setHelpSearchPath(const QStringList& folders)
{
    searchPathOverride() = folders;
}

QStringList helpSearchPath()
{
    // An empty override, including one set with an empty list, falls back to the program's data
    // folders.
    return searchPathOverride().isEmpty() ? programDataFolders() : searchPathOverride();
}

// Returns the absolute path in the first folder, in search order, that holds the help file as a
// regular file. Returns an empty string when no folder does.
QString findHelpFile()
{
    for (const QString& folder : helpSearchPath()) {
        const QFileInfo candidate(QDir(folder).filePath(text(HelpFileName)));
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

HelpReadResult readHelpFile(const QString& path)
{
    HelpReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The message shows the path with the platform's separators, together with the file's own
        // error text.
        result.error = text(CannotOpenText).arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself, so the device's error state is checked after it.
    if (file.error() != QFileDevice::NoError) {
        result.error = text(CannotReadText).arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString html = decoder.decode(bytes);
    // A NUL byte is valid UTF-8, so the decoder alone would accept it; it is rejected here as
    // well.
    if (decoder.hasError() || bytes.contains('\0')) {
        result.error = text(NotUtf8Text).arg(QDir::toNativeSeparators(path));
        return result;
    }
    result.html = std::move(html);
    result.ok = true;
    return result;
}

HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window)
{
    useJapaneseBoldFont(); // the help's headings and bold words
    setObjectName(QStringLiteral("NibnibHelpViewer"));
    setWindowTitle(text(ViewerTitle));
    // Closing only hides the viewer. showHelpContents can then find it among the main window's
    // children and reuse it, history and all.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(zoomed(QSize(640, 520)));

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(text(BackCaption), this);
    back->setObjectName(QStringLiteral("NibnibHelpBackCommand"));
    auto* contents = new QPushButton(text(ContentsCaption), this);
    contents->setObjectName(QStringLiteral("NibnibHelpContentsCommand"));
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("NibnibHelpBrowser"));
    // Links are followed inside the browser rather than handed to the system.
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(true);
    layout->addWidget(m_browser);

    // Back starts disabled and then follows backwardAvailable, which the browser emits as its
    // history changes.
    back->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(contents, &QPushButton::clicked, m_browser, &QTextBrowser::home);
}

void HelpViewer::showContents(const QString& path)
{
    // The file has been read and checked; the browser loads it (and its pictures beside it) itself
    // so that links and "戻る" work within it.
    m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
    const QUrl url = QUrl::fromLocalFile(path);
    // A different file starts a fresh history. The same file is read again from disk and sent back
    // to its start, so changes to it show.
    if (m_browser->source() != url) {
        m_browser->clearHistory();
        m_browser->setSource(url, QTextDocument::HtmlResource);
    } else {
        m_browser->reload();
        m_browser->home();
    }
}

QTextBrowser* HelpViewer::browser() const
{
    return m_browser;
}

// Each failure shows a message box and stops there. On success, the main window's single viewer is
// reused or made, loaded and brought to the front.
void showHelpContents(QWidget* mainWindow)
{
    const QString path = findHelpFile();
    if (path.isEmpty()) {
        // Without a main window, the application title stands in for its title.
        const QString title = mainWindow ? mainWindow->windowTitle() : text(ApplicationTitle);
        showMessage(mainWindow, QMessageBox::Information, title, text(NoHelpText), "NibnibHelpMessage");
        return;
    }
    const HelpReadResult read = readHelpFile(path);
    if (!read.ok) {
        showMessage(mainWindow, QMessageBox::NoIcon, text(ApplicationTitle), read.error, "NibnibHelpMessage");
        return;
    }
    // Only direct children are searched, by the object name the constructor sets.
    HelpViewer* viewer = mainWindow ? mainWindow->findChild<HelpViewer*>(QStringLiteral("NibnibHelpViewer"),
                                                                         Qt::FindDirectChildrenOnly)
                                    : nullptr;
    if (!viewer) {
        viewer = new HelpViewer(mainWindow);
        // With no parent, nothing else would delete the viewer, so it deletes itself on close.
        if (!mainWindow)
            viewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    viewer->showContents(path);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

} // namespace nibnib
