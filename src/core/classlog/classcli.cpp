#include "core/classlog/classcli.h"
#include "core/classlog/standardstreams.h"

#include "core/classlog/answerlogreader.h"
#include "core/classlog/classtable.h"
#include "core/classlog/mistakes.h"
#include "core/records/folderaddress.h"
#include "core/records/recordpaths.h"
#include "core/records/remotefolder.h"

#include <cstdio>
#include <cstring>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string_view>

namespace nibnib {
namespace {

const QString ClassCsv = QStringLiteral("--class-csv");
const QString MistakesCsv = QStringLiteral("--mistakes-csv");

constexpr int ExitUsage = 2;

QString helpText()
{
    return QStringLiteral(
        "使い方: nibnib [オプション]\n"
        "オプションなしで起動すると、いつもの画面が開きます。\n"
        "  --class-csv フォルダー    フォルダーの Nibnib.ini と Nibnib.dat から、ひとりひとりの記録を"
        " CSV で標準出力に書きます。\n"
        "  --mistakes-csv フォルダー フォルダーの Nibnib-answers.csv から、まちがえやすい食べ物"
        "（両方のレベル、すべての日）を CSV で標準出力に書きます。\n"
        "  --help                    この説明を表示します。\n"
        "フォルダーには、サーバーのフォルダーのアドレスも書けます（例: https://名前@サーバー/records/）。\n"
        "パスワードはアドレスに書かずに、標準入力の1行目で渡してください。"
        "端末で入力するときは、入力した文字は表示されません。\n"
        "アドレスに書いたパスワードは、このパソコンのほかの利用者にも見えることがあります。\n"
        "パスワードを送るのは、https:// のアドレスと、このパソコンの中のサーバー"
        "（localhost、127.0.0.1）だけです。\n");
}

int fail(QIODevice& err, const QString& message)
{
    err.write((message + QLatin1Char('\n')).toUtf8());
    return ExitUsage;
}

QString shown(const QString& path)
{
    return shownPath(path);
}

QString cannotWrite()
{
    return QStringLiteral("CSV を書き出せませんでした。");
}

int write(QIODevice& out, QIODevice& err, const QByteArray& bytes)
{
    if (out.write(bytes) != bytes.size())
        return fail(err, cannotWrite());
    return 0;
}

// Nothing when the folder is there to be read; otherwise exit 2, after a line that says why.
std::optional<int> folderMissing(const QString& folder, QIODevice& err)
{
    switch (recordFolderState(folder)) {
    case RecordFolderState::There:
        return std::nullopt;
    case RecordFolderState::Missing:
        break;
    case RecordFolderState::Refused:
        return fail(err, QStringLiteral("「%1」のサーバーが、名前かパスワードを受け付けませんでした。"
                                        "名前とパスワードをたしかめてください。")
                             .arg(shown(folder)));
    case RecordFolderState::Unreachable:
        return fail(err, QStringLiteral("「%1」のサーバーから返事がありません。"
                                        "アドレスと、ネットワークにつながっているかをたしかめてください。")
                             .arg(shown(folder)));
    }
    return fail(err, QStringLiteral("フォルダー「%1」が見つかりません。").arg(shown(folder)));
}

int classCsv(const QString& folder, QIODevice& out, QIODevice& err)
{
    if (const std::optional<int> missing = folderMissing(folder, err))
        return *missing;
    const ClassTableRead read = readClassTable(folder);
    switch (read.status) {
    case ClassTableStatus::FolderMissing:
        return fail(err, QStringLiteral("フォルダー「%1」が見つかりません。").arg(shown(read.path)));
    case ClassTableStatus::FileMissing:
        return fail(err, QStringLiteral("記録ファイル「%1」が見つかりません。").arg(shown(read.path)));
    case ClassTableStatus::FileUnreadable:
        return fail(err, QStringLiteral("記録ファイル「%1」を読めません。").arg(shown(read.path)));
    case ClassTableStatus::Ok:
        break;
    }
    return write(out, err, classTableCsv(read.pupils));
}

int mistakesCsvCommand(const QString& folder, QIODevice& out, QIODevice& err)
{
    if (const std::optional<int> missing = folderMissing(folder, err))
        return *missing;
    const QString path =
        shown(recordFilePath(folder, isRemoteFolder(folder) ? answersFolderName() : answerLogFileName()));
    const AnswerLogRead read = readAnswerLog(folder);
    switch (read.status) {
    case AnswerLogStatus::Missing:
        return fail(err, QStringLiteral("答えのきろく「%1」が見つかりません。").arg(path));
    case AnswerLogStatus::Unreadable:
        return fail(err, QStringLiteral("答えのきろく「%1」を読めません。").arg(path));
    case AnswerLogStatus::TooLarge:
        return fail(err,
                    QStringLiteral("答えのきろく「%1」が大きすぎるので読みません（256MB まで）。").arg(path));
    case AnswerLogStatus::Ok:
        break;
    }
    return write(out, err, mistakesCsv(mistakeTable(read.data, MistakeFilter())));
}

// The folder as the program uses it: an address on a server in its own form, with its password
// (read from the reader when the address names a user without one); nothing after a line on the
// error device when it cannot be used.
std::optional<QString> folderOf(const QString& given, QIODevice& err, const PasswordReader& readPassword)
{
    if (!isRemoteFolder(given.trimmed()))
        return given;
    FolderAddress address = parseFolderAddress(given);
    switch (address.status) {
    case FolderAddress::Status::Ok:
        break;
    case FolderAddress::Status::NotAnAddress:
        fail(err, QStringLiteral("サーバーのフォルダーのアドレス「%1」が正しくありません。"
                                 "http:// か https:// ではじまるフォルダーのアドレスを書いてください。")
                      .arg(address.shown));
        return std::nullopt;
    case FolderAddress::Status::PasswordInClear:
        fail(err, QStringLiteral("「%1」は http:// のアドレスなので、パスワードを送りません"
                                 "（暗号化されずに送られ、途中でだれにでも読めてしまいます）。"
                                 "https:// ではじまるアドレスにしてください。")
                      .arg(address.shown));
        return std::nullopt;
    }
    if (!address.password.isEmpty()) {
        err.write(
            QStringLiteral(
                "注意: アドレスに書いたパスワードは、このパソコンのほかの利用者にも見えることがあります。"
                "アドレスには「名前@」までを書き、パスワードは標準入力の1行目で渡してください。\n")
                .toUtf8());
    } else if (!address.userName.isEmpty()) {
        const QString prompt =
            QStringLiteral("%1@%2 のパスワードを入れてください（入力した文字は表示されません）: ")
                .arg(address.userName, address.server.host());
        address.password = readPassword ? readPassword(prompt).value_or(QString()) : QString();
        if (address.password.isEmpty()) {
            fail(err, QStringLiteral("「%1」のパスワードがありません。"
                                     "パスワードを標準入力の1行目に書いてください。")
                          .arg(address.shown));
            return std::nullopt;
        }
    }
    return address.address();
}

bool isCommandName(std::string_view argument)
{
    for (const char* name : {"--class-csv", "--mistakes-csv", "--help", "-h"}) {
        if (argument == name)
            return true;
    }
    return false;
}

// How many arguments a window option at `argument` takes up (itself and its value), 0 when it
// is none. The options are Qt's own for every window program (the platform, its style, a
// session manager's -session); Qt reads them with one dash or two.
int windowOptionLength(std::string_view argument, bool valueFollows)
{
    if (argument.starts_with("--"))
        argument.remove_prefix(1);
    for (const char* name : {"-reverse", "-widgetcount"}) {
        if (argument == name)
            return 1;
    }
    for (const char* name : {"-style=", "-stylesheet="}) {
        if (argument.starts_with(name) && argument.size() > std::strlen(name))
            return 1;
    }
    // -display, -geometry, -title, -icon and -name: the X11 names, which Qt reads there only.
    for (const char* name : {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                             "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-session", "-style",
                             "-stylesheet", "-display", "-geometry", "-title", "-icon", "-name"}) {
        if (argument == name)
            return valueFollows ? 2 : 0;
    }
    return 0;
}

// The index of the first argument after the window's options (arguments.size() when there is
// none).
qsizetype afterWindowOptions(const QStringList& arguments)
{
    qsizetype i = 1;
    while (i < arguments.size()) {
        const int length = windowOptionLength(arguments.at(i).toStdString(), i + 1 < arguments.size());
        if (length == 0)
            break;
        i += length;
    }
    return i;
}

int refuse(const QString& argument, QIODevice& err)
{
    err.write(QStringLiteral("「%1」は使えないオプションです。\n").arg(argument).toUtf8());
    err.write(helpText().toUtf8());
    return ExitUsage;
}

// Writes everything to standard output and closes it: false when any of it did not arrive (a
// full disk, /dev/full, a standard output that was closed).
bool writeStandardOutput(const QByteArray& bytes)
{
    const std::size_t size = std::size_t(bytes.size());
    const bool written = size == 0 || std::fwrite(bytes.constData(), 1, size, stdout) == size;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    // The close reports what a network share only reports then.
    const bool closed = std::fclose(stdout) == 0;
    return written && flushed && closed;
}

} // namespace

bool isClassCommand(int argc, const char* const* argv)
{
    int i = 1;
    while (i < argc && argv[i] != nullptr) {
        const int length = windowOptionLength(argv[i], i + 1 < argc && argv[i + 1] != nullptr);
        if (length == 0)
            return true; // a command, or something the window does not understand
        i += length;
    }
    return false;
}

int refuseArguments(const QStringList& arguments, QIODevice& err)
{
    const qsizetype at = afterWindowOptions(arguments);
    return refuse(at < arguments.size() ? arguments.at(at) : arguments.value(1), err);
}

std::optional<int> runClassCommand(const QStringList& givenArguments, QIODevice& out, QIODevice& err,
                                   const PasswordReader& readPassword)
{
    // The window's own options before a command change nothing in what it writes.
    const qsizetype at = afterWindowOptions(givenArguments);
    if (at >= givenArguments.size())
        return std::nullopt;
    const QStringList arguments = QStringList{givenArguments.value(0)} + givenArguments.mid(at);
    const QString command = arguments.at(1);
    if (!isCommandName(command.toStdString()))
        return refuse(command, err);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out.write(helpText().toUtf8());
        return 0;
    }
    if (command != ClassCsv && command != MistakesCsv)
        return std::nullopt;
    if (arguments.size() != 3 || arguments.at(2).isEmpty())
        return fail(
            err,
            QStringLiteral("%1 のあとにデータのフォルダーを一つ書いてください（例: nibnib %1 フォルダー）。")
                .arg(command));
    const std::optional<QString> folder = folderOf(arguments.at(2), err, readPassword);
    if (!folder)
        return ExitUsage;
    return command == ClassCsv ? classCsv(*folder, out, err) : mistakesCsvCommand(*folder, out, err);
}

int runClassCommandLine(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    useBinaryStandardStreams();
    QFile err;
    if (!err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return ExitUsage;
    // The output is made whole first, then written and checked to the last byte: a script never
    // takes a cut CSV for the class's records.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const PasswordReader fromStandardInput = [](const QString& prompt) -> std::optional<QString> {
        const std::optional<std::string> line = readStandardInputLine(prompt.toStdString());
        return line ? std::optional(QString::fromStdString(*line)) : std::nullopt;
    };
    const int code =
        runClassCommand(QCoreApplication::arguments(), out, err, fromStandardInput).value_or(ExitUsage);
    if (!writeStandardOutput(out.data()) && code == 0)
        return fail(err, cannotWrite());
    return code;
}

int refuseArgumentsOnStandardError(const QStringList& arguments)
{
    QFile err;
    if (!err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return ExitUsage;
    return refuseArguments(arguments, err);
}

} // namespace nibnib
