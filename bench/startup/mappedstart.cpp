/*
 * Measures how long a program takes from the fork to the X MapNotify of a window whose
 * _NET_WM_NAME equals a wanted title, and the peak memory /usr/bin/time reports for it. The
 * constructor opens the display, interns the atoms and listens for substructure events on the root
 * window. run() prepares argv and the environment, forks /usr/bin/time with the program, and
 * alternates between draining X events and checking the child. Once the window is mapped it kills
 * the program, reaps /usr/bin/time and reads its report. The Display struct holds the connection
 * and atoms that the constructor, the property readers and run() share, and ok() must hold before
 * run() is called.
 */
#include "bench/startup/mappedstart.h"

#include "bench/startup/firstpaint.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Walked in run() to pass the bench's own environment to execve, apart from the entries it
// replaces.
extern char** environ;

namespace startupbench {

struct MappedStart::Display
{
    ::Display* x = nullptr;
    Window root = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom netWmPid = 0;

    // Reads up to 1024 32-bit units of _NET_WM_NAME as UTF8_STRING. The result is empty when the
    // property is missing, has another type or the read fails, so such windows never match the
    // wanted title.
    QByteArray title(Window window) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        QByteArray result;
        if (XGetWindowProperty(x, window, netWmName, 0, 1024, False, utf8String, &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            if (type == utf8String && format == 8)
                result = QByteArray(reinterpret_cast<const char*>(data), int(count));
            XFree(data);
        }
        return result;
    }

    // Gives 0 unless _NET_WM_PID is one 32-bit CARDINAL. Xlib hands format-32 items back as
    // unsigned long, which is why the data is read at that width.
    pid_t pid(Window window) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t result = 0;
        if (XGetWindowProperty(x, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            if (type == XA_CARDINAL && format == 32 && count == 1)
                result = pid_t(*reinterpret_cast<const unsigned long*>(data));
            XFree(data);
        }
        return result;
    }
};

namespace {

// A window that vanished between its event and our question is no error of the bench.
int ignoreXErrors(::Display*, XErrorEvent*)
{
    // Returning 0 lets Xlib carry on, where its default handler would end the bench on a
    // BadWindow.
    return 0;
}

// The child processes of `parent` (Linux /proc), for ending the program under /usr/bin/time.
std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    // The kernel lists the main thread's children here, separated by spaces. When the file does
    // not open, the list is empty.
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& field : file.readAll().split(' '))
            if (const int pid = field.trimmed().toInt(); pid > 0)
                children.push_back(pid);
    return children;
}

} // namespace

MappedStart::MappedStart() : m_display(std::make_unique<Display>())
{
    // Set before the display opens, so errors from the first requests are caught too.
    XSetErrorHandler(ignoreXErrors);
    m_display->x = XOpenDisplay(nullptr);
    if (!m_display->x) {
        m_error = QStringLiteral("no X display (run it under xvfb-run)");
        return;
    }
    m_display->root = DefaultRootWindow(m_display->x);
    m_display->netWmName = XInternAtom(m_display->x, "_NET_WM_NAME", False);
    m_display->utf8String = XInternAtom(m_display->x, "UTF8_STRING", False);
    m_display->netWmPid = XInternAtom(m_display->x, "_NET_WM_PID", False);
    // Top-level windows are the root's children: their maps, creations and (under a window
    // manager) reparenting reach us from here.
    XSelectInput(m_display->x, m_display->root, SubstructureNotifyMask);
    // Makes the root selection reach the server before any run starts.
    XSync(m_display->x, False);
    if (!QFile::exists(QStringLiteral("/usr/bin/time")))
        m_error = QStringLiteral("/usr/bin/time is missing (Debian package time)");
}

MappedStart::~MappedStart()
{
    if (m_display->x)
        XCloseDisplay(m_display->x);
}

bool MappedStart::ok() const
{
    return m_error.isEmpty();
}

QString MappedStart::error() const
{
    return m_error;
}

bool MappedStart::run(const QString& program, const QStringList& arguments, const QString& title,
                      MappedRun& out)
{
    // The three folders are removed when run() returns, by which time the child has been reaped.
    QTemporaryDir home, work, report;
    if (!home.isValid() || !work.isValid() || !report.isValid()) {
        m_error = QStringLiteral("no temporary folders");
        return false;
    }
    const QByteArray reportPath = QFile::encodeName(report.filePath(QStringLiteral("rss")));
    const QByteArray workPath = QFile::encodeName(work.path());
    const QByteArray wanted = title.toUtf8();

    // Everything the child needs is made before the fork.
    std::vector<QByteArray> argumentBytes{"/usr/bin/time",           "-f", "%M", "-o", reportPath, "--",
                                          QFile::encodeName(program)};
    for (const QString& argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    // argv points into argumentBytes' buffers, so that vector must not change until execve.
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A fresh home: the settings, caches and fonts a first start finds.
    std::vector<QByteArray> environmentBytes{"HOME=" + QFile::encodeName(home.path())};
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        // Without the XDG variables the program falls back to folders under the new HOME. PWD is
        // replaced so that it agrees with the chdir in the child.
        if (!entry.startsWith("HOME=") && !entry.startsWith("XDG_CONFIG_HOME=") &&
            !entry.startsWith("XDG_CACHE_HOME=") && !entry.startsWith("XDG_DATA_HOME=") &&
            !entry.startsWith("XDG_STATE_HOME=") && !entry.startsWith("PWD="))
            environmentBytes.push_back(entry);
    }
    environmentBytes.push_back("PWD=" + workPath);
    // A desktop session has a runtime folder; where the bench runs without one, the program gets
    // its own rather than a warning.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environmentBytes.push_back("XDG_RUNTIME_DIR=" + QFile::encodeName(runtime));
    }
    std::vector<char*> envp;
    for (QByteArray& entry : environmentBytes)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // Events of a program an earlier run ended are not this run's.
    XSync(m_display->x, True);
    // Taken just before the fork, so ms includes forking and executing /usr/bin/time.
    const qint64 started = monotonicNs();
    const pid_t timer = fork();
    if (timer < 0) {
        m_error = QStringLiteral("fork failed");
        return false;
    }
    if (timer == 0) {
        // _exit keeps the forked copy from running the parent's exit handlers. A failed exec shows
        // up in the parent as "ended before its window was mapped".
        if (chdir(workPath.constData()) != 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }

    qint64 mappedAt = 0;
    pid_t programPid = 0;
    int status = 0;
    rusage usage{};
    bool ended = false;
    // Polled so that the loop wakes on X traffic instead of waiting out each 20 ms.
    const int fd = ConnectionNumber(m_display->x);
    // Each pass drains pending events, then checks the one-minute limit, then checks whether
    // /usr/bin/time has ended, then sleeps up to 20 ms or until the X socket is readable.
    while (!mappedAt && !ended) {
        while (!mappedAt && XPending(m_display->x)) {
            XEvent event;
            XNextEvent(m_display->x, &event);
            if (event.type == MapNotify && m_display->title(event.xmap.window) == wanted) {
                mappedAt = monotonicNs();
                programPid = m_display->pid(event.xmap.window);
            } else if (event.type == ReparentNotify) {
                // A window manager took the window into its frame: watch the window itself.
                XSelectInput(m_display->x, event.xreparent.window, StructureNotifyMask);
            }
        }
        if (mappedAt)
            break;
        // 60 s in nanoseconds.
        if (monotonicNs() - started > 60'000'000'000LL) {
            m_error = QStringLiteral("no window titled %1 within a minute").arg(title);
            break;
        }
        // With WNOHANG, wait4 returns 0 while /usr/bin/time still runs.
        if (wait4(timer, &status, WNOHANG, &usage) == timer) {
            ended = true;
            m_error = QStringLiteral("%1 ended before its window was mapped").arg(program);
            break;
        }
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, 20);
    }

    // End the program (not /usr/bin/time, which reports once its child has ended).
    if (!ended) {
        // The program is normally a child of /usr/bin/time. The window's pid is added when it is
        // not among those children.
        std::vector<pid_t> targets = childrenOf(timer);
        if (programPid && std::find(targets.begin(), targets.end(), programPid) == targets.end())
            targets.push_back(programPid);
        for (const pid_t pid : targets)
            kill(pid, SIGKILL);
        // Blocks until /usr/bin/time, whose child has now died, writes its report and exits; the
        // wait is retried when a signal interrupts it.
        while (wait4(timer, &status, 0, &usage) < 0 && errno == EINTR) {
        }
    }
    // A timeout also reaches this line, after the program has been ended and reaped, and error()
    // explains it.
    if (!mappedAt)
        return false;

    QFile reportFile(report.filePath(QStringLiteral("rss")));
    if (!reportFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("/usr/bin/time wrote no report");
        return false;
    }
    // A program ended by a signal gets a line about that first; the figure is the last line.
    const QList<QByteArray> lines = reportFile.readAll().trimmed().split('\n');
    bool number = false;
    out.rssKiB = lines.last().trimmed().toDouble(&number);
    out.ms = double(mappedAt - started) / 1e6;
    // The times are of the reaped children: /usr/bin/time and the program it waited for. For
    // example, 0.35 s user plus 0.05 s system gives 400 ms.
    out.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    // out is filled even when the figure does not read; the false return tells the caller not to
    // use it.
    if (!number)
        m_error = QStringLiteral("/usr/bin/time reported: %1").arg(QString::fromLocal8Bit(lines.join(' ')));
    return number;
}

} // namespace startupbench
