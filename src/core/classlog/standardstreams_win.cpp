#include "core/classlog/standardstreams.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace nibnib {

void useBinaryStandardStreams()
{
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

namespace {

// The console's input mode before its echo was turned off, for a Ctrl+C or a closed window that
// ends the program while the line is typed.
HANDLE consoleInput = nullptr;
DWORD shownTyping = 0;

BOOL WINAPI restoreConsole(DWORD)
{
    SetConsoleMode(consoleInput, shownTyping);
    return FALSE; // the program ends as it would have
}

void writeError(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

std::string utf8Of(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// A console's line, as the characters typed (UTF-16, whatever the console's code page).
std::optional<std::string> readConsoleLine(HANDLE input, std::size_t maxBytes)
{
    std::wstring line;
    for (;;) {
        wchar_t c = 0;
        DWORD got = 0;
        if (!ReadConsoleW(input, &c, 1, &got, nullptr))
            return std::nullopt;
        if (got == 0 || c == L'\n')
            break;
        if (c == L'\r')
            continue;
        if (line.size() * 3 >= maxBytes)
            return std::nullopt;
        line.push_back(c);
    }
    return utf8Of(line);
}

// A pipe's or file's line: bytes up to the first LF, one at a time so that nothing after the line
// is taken from the input.
std::optional<std::string> readByteLine(std::size_t maxBytes)
{
    return readLineOf([](char& c) { return _read(_fileno(stdin), &c, 1); }, maxBytes);
}

} // namespace

std::optional<std::string> readStandardInputLine(std::string_view prompt, std::size_t maxBytes)
{
    _setmode(_fileno(stdin), _O_BINARY);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input == nullptr || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode))
        return readByteLine(maxBytes);
    consoleInput = input;
    shownTyping = mode;
    SetConsoleCtrlHandler(restoreConsole, TRUE);
    // The echo goes off before the prompt shows: nothing typed after the prompt is ever shown.
    const bool echoOff = SetConsoleMode(input, (mode & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT |
                                                   ENABLE_PROCESSED_INPUT);
    writeError(prompt);
    std::optional<std::string> line = readConsoleLine(input, maxBytes);
    if (echoOff)
        SetConsoleMode(input, mode);
    SetConsoleCtrlHandler(restoreConsole, FALSE);
    // The Enter that ended the line was not shown either.
    writeError("\n");
    return line;
}

} // namespace nibnib
