#pragma once
// The command line's standard streams: the output as plain bytes, and a line of standard input
// (a password) read without showing it on a terminal. Every native call is in the platform's
// file (standardstreams_posix.cpp, standardstreams_win.cpp).

#include <optional>
#include <string>
#include <string_view>

namespace nibnib {

// Makes the standard output and error carry exactly the bytes written to them. On Windows the C
// runtime opens them in text mode, which would write every LF as CR LF (a CSV line's CR LF as
// CR CR LF); elsewhere they already do.
void useBinaryStandardStreams();

// The first line of standard input, without its line end (LF, CR LF), as UTF-8. When standard
// input is a terminal (a console on Windows), the prompt (UTF-8) goes to standard error first and
// what is typed is not shown; the terminal shows typing again once the line is read, and also
// when the program is ended meanwhile (Ctrl+C). Nothing when the input ends before any character
// or cannot be read, and for a line longer than maxBytes (no password is that long).
std::optional<std::string> readStandardInputLine(std::string_view prompt, std::size_t maxBytes = 4096);

// The platforms' reading of a line from bytes read one at a time (so that nothing after the line
// is taken from the input): up to the first LF, without a CR before it. `readByte` stores a byte
// and returns 1, returns 0 at the input's end, and less on a failure. Nothing when the input ends
// before any byte, on a failure, and for a line longer than maxBytes.
template <typename ReadByte> std::optional<std::string> readLineOf(ReadByte readByte, std::size_t maxBytes)
{
    std::string line;
    bool any = false;
    for (;;) {
        char c = 0;
        const int got = readByte(c);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        any = true;
        if (c == '\n')
            break;
        if (line.size() == maxBytes)
            return std::nullopt;
        line.push_back(c);
    }
    if (!any)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace nibnib
