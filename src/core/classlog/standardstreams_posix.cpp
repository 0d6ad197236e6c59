#include "core/classlog/standardstreams.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace nibnib {

void useBinaryStandardStreams()
{
    // POSIX streams have no text mode: nothing to change.
}

namespace {

// The terminal as it was before its echo was turned off, for a signal that ends the program
// while the line is typed.
termios shownTyping;
constexpr std::array<int, 4> EndingSignals{SIGINT, SIGQUIT, SIGTERM, SIGHUP};

extern "C" void restoreTerminalAndEnd(int signal)
{
    // Both calls are safe in a signal handler.
    tcsetattr(STDIN_FILENO, TCSANOW, &shownTyping);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(std::size_t(written));
    }
}

// Up to the first LF, byte by byte, so that nothing after the line is taken from the input.
std::optional<std::string> readLine(std::size_t maxBytes)
{
    return readLineOf(
        [](char& c) {
            for (;;) {
                const ssize_t got = read(STDIN_FILENO, &c, 1);
                if (got < 0 && errno == EINTR)
                    continue;
                return int(got);
            }
        },
        maxBytes);
}

} // namespace

std::optional<std::string> readStandardInputLine(std::string_view prompt, std::size_t maxBytes)
{
    if (isatty(STDIN_FILENO) != 1 || tcgetattr(STDIN_FILENO, &shownTyping) != 0)
        return readLine(maxBytes);
    // A signal the program would end by first gives the terminal back its echo (one it ignores,
    // as under nohup, stays ignored).
    struct sigaction restoring = {};
    restoring.sa_handler = restoreTerminalAndEnd;
    sigemptyset(&restoring.sa_mask);
    std::array<struct sigaction, EndingSignals.size()> before{};
    std::array<bool, EndingSignals.size()> caught{};
    for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
        caught[i] = sigaction(EndingSignals[i], nullptr, &before[i]) == 0 &&
                    before[i].sa_handler == SIG_DFL && sigaction(EndingSignals[i], &restoring, nullptr) == 0;
    }
    // The echo goes off before the prompt shows: nothing typed after the prompt is ever shown.
    termios hidden = shownTyping;
    hidden.c_lflag &= ~tcflag_t(ECHO | ECHONL);
    hidden.c_lflag |= ICANON;
    const bool echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) == 0;
    writeAll(STDERR_FILENO, prompt);
    std::optional<std::string> line = readLine(maxBytes);
    if (echoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &shownTyping);
    for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
        if (caught[i])
            sigaction(EndingSignals[i], &before[i], nullptr);
    }
    // The Enter that ended the line was not shown either.
    writeAll(STDERR_FILENO, "\n");
    return line;
}

} // namespace nibnib
