#include "widgets/shell/terminationsignals.h"

#include <QObject>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_WASM)
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <QSocketNotifier>
#include <unistd.h>
#endif

namespace nibnib {

#if defined(Q_OS_UNIX) && !defined(Q_OS_WASM)

namespace {

// The signal handler writes the signal's number into this pipe; the event loop reads it.
int g_wakeUp[2] = {-1, -1};

extern "C" void onTerminationSignal(int signal)
{
    // Only what is safe in a signal handler: one write, errno kept.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_wakeUp[1], &byte, 1);
    errno = saved;
}

bool makeWakeUpPipe()
{
    if (::pipe(g_wakeUp) != 0)
        return false;
    for (const int fd : g_wakeUp) {
        // Never blocks: a full pipe already holds a wake-up, and the reader drains it.
        if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
            return false;
    }
    return true;
}

} // namespace

void closeOnTerminationSignals(QObject* context, std::function<void()> close)
{
    if (g_wakeUp[0] >= 0 || !makeWakeUpPipe())
        return;
    auto* notifier = new QSocketNotifier(g_wakeUp[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, close = std::move(close)] {
        unsigned char bytes[16];
        while (::read(g_wakeUp[0], bytes, sizeof bytes) > 0) {
        }
        // Closing once is enough: a second signal while the program closes changes nothing.
        notifier->setEnabled(false);
        close();
    });
    for (const int signal : {SIGTERM, SIGHUP}) {
        struct sigaction before
        {
        };
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action
        {
        };
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

#else

// Windows, and a page in a browser: no such signals reach the program.
void closeOnTerminationSignals(QObject*, std::function<void()>) {}

#endif

} // namespace nibnib
