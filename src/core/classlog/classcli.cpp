#include "classcli.h"
#include "standardstreams.h"

#include "classlog/answerlogreader.h"
#include "classlog/classtable.h"
#include "classlog/mistakes.h"

#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        "  --class-csv フォルダ     フォルダの Nibnib.ini と Nibnib.dat から、ひとりひとりの記録を"
        " CSV で標準出力に書きます。\n"
        "  --mistakes-csv フォルダ  フォルダの Nibnib-answers.csv から、まちがえやすい食べ物"
        "（両方のレベル、すべての日）を CSV で標準出力に書きます。\n"
        "  --help                   この説明を表示します。\n");
}

int fail(QIODevice& err, const QString& message)
{
    err.write((message + QLatin1Char('\n')).toUtf8());
    return ExitUsage;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

int write(QIODevice& out, QIODevice& err, const QByteArray& bytes)
{
    if (out.write(bytes) != bytes.size())
        return fail(err, QStringLiteral("CSV を書き出せませんでした。"));
    return 0;
}

int classCsv(const QString& folder, QIODevice& out, QIODevice& err)
{
    const ClassTableRead read = readClassTable(folder);
    switch (read.status) {
    case ClassTableStatus::FolderMissing:
        return fail(err, QStringLiteral("フォルダ「%1」が見つかりません。").arg(shown(read.path)));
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
    if (!QFileInfo(folder).isDir())
        return fail(err, QStringLiteral("フォルダ「%1」が見つかりません。").arg(shown(folder)));
    const QString path = shown(QDir(folder).filePath(answerLogFileName()));
    const AnswerLogRead read = readAnswerLog(folder);
    switch (read.status) {
    case AnswerLogStatus::Missing:
        return fail(err, QStringLiteral("答えの記録「%1」が見つかりません。").arg(path));
    case AnswerLogStatus::Unreadable:
        return fail(err, QStringLiteral("答えの記録「%1」を読めません。").arg(path));
    case AnswerLogStatus::TooLarge:
        return fail(err,
                    QStringLiteral("答えの記録「%1」が大きすぎるので読みません（256MB まで）。").arg(path));
    case AnswerLogStatus::Ok:
        break;
    }
    return write(out, err, mistakesCsv(mistakeTable(read.data, MistakeFilter())));
}

bool isCommandName(const char* argument)
{
    for (const char* name : {"--class-csv", "--mistakes-csv", "--help", "-h"}) {
        if (std::strcmp(argument, name) == 0)
            return true;
    }
    return false;
}

} // namespace

bool isClassCommand(int argc, const char* const* argv)
{
    return argc >= 2 && argv[1] != nullptr && isCommandName(argv[1]);
}

std::optional<int> runClassCommand(const QStringList& arguments, QIODevice& out, QIODevice& err)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const QString command = arguments.at(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out.write(helpText().toUtf8());
        return 0;
    }
    if (command != ClassCsv && command != MistakesCsv)
        return std::nullopt;
    if (arguments.size() != 3 || arguments.at(2).isEmpty())
        return fail(
            err, QStringLiteral("%1 のあとにデータのフォルダを一つ書いてください（例: nibnib %1 フォルダ）。")
                     .arg(command));
    const QString folder = arguments.at(2);
    return command == ClassCsv ? classCsv(folder, out, err) : mistakesCsvCommand(folder, out, err);
}

int runClassCommandLine(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    useBinaryStandardStreams();
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return ExitUsage;
    return runClassCommand(QCoreApplication::arguments(), out, err).value_or(ExitUsage);
}

} // namespace nibnib
