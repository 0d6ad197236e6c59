// The program itself on the command line: the class table comes out as CSV with no display and
// no platform plugin to be had; a missing folder gives one Japanese line and exit code 2.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// Folder of test data, fixed when the test is built; the tests add "/class" or "/log" to it.
const QString Fixtures = QStringLiteral(CLASSLOG_FIXTURES);

// Outcome of one run of the program. code stays -1 when the run did not finish within the limit or
// ended abnormally, so every comparison with 0 or 2 fails then.
struct Run
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// How the child's standard output is set up. With Pipe, out holds what the program wrote; with
// Full or Closed, every write the program makes to standard output fails, each in its own way.
enum class Output
{
    Pipe,
    Full,  // /dev/full: every write fails
    Closed // no standard output at all
};

// The program with these arguments; with the offscreen platform as its display, or none.
Run runProgram(const QStringList& arguments, Output output = Output::Pipe, bool display = false)
{
    // Starts from the test's own environment, then drops every variable that could lead the
    // program to a display, so "no display" holds even when the tests run inside a desktop
    // session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    // Asks Qt for the offscreen platform, which starts a window platform with no screen behind it.
    if (display)
        env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    QProcess process;
    process.setProcessEnvironment(env);
    // Output then goes to the file and not to the pipe, so run.out stays empty.
    if (output == Output::Full)
        process.setStandardOutputFile(u"/dev/full"_qs);
    // The shell closes descriptor 1 and then replaces itself with the program ($0 is the program,
    // "$@" its arguments), so the program starts with no standard output at all; QProcess has no
    // setting for that.
    if (output == Output::Closed)
        process.start(u"/bin/sh"_qs,
                      QStringList{u"-c"_qs, u"exec \"$0\" \"$@\" >&-"_qs, QStringLiteral(NIBNIB_PROGRAM)} +
                          arguments);
    else
        process.start(QStringLiteral(NIBNIB_PROGRAM), arguments);
    Run run;
    // A minute at most. A hang, crash or signal returns run with code -1 and empty out and err.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// An empty array when the file cannot be opened.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ClassCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classCsvWithoutADisplay();
    void mistakesCsvWithoutADisplay();
    void missingFolder();
    void help();
    void failsWhenStandardOutputFails_data();
    void failsWhenStandardOutputFails();
    void refusesWhatItDoesNotUnderstand_data();
    void refusesWhatItDoesNotUnderstand();
};

void ClassCommandTest::classCsvWithoutADisplay()
{
    const Run run = runProgram({u"--class-csv"_qs, Fixtures + u"/class"_qs});
    // Nothing may reach standard error, not even a warning from Qt about a platform it could not
    // find.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, readAll(Fixtures + u"/class/expected-class.csv"_qs));
}

void ClassCommandTest::mistakesCsvWithoutADisplay()
{
    const Run run = runProgram({u"--mistakes-csv"_qs, Fixtures + u"/log"_qs});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.code, 0);
    // Three fixed leading bytes, then the header row, ending in CRLF as every row does.
    QVERIFY(run.out.startsWith(
        QByteArray("\xEF\xBB\xBF" +
                   u"食べ物,答えた数,まちがえた数,まちがえた割合,いちばん多いまちがい\r\n"_qs.toUtf8())));
    // Four CRLF line ends: the header and one row for each of the three foods in the log fixture.
    QCOMPARE(run.out.count("\r\n"), 4);
}

void ClassCommandTest::missingFolder()
{
    const QString none = Fixtures + u"/none"_qs;
    const Run run = runProgram({u"--class-csv"_qs, none});
    // Code 2 with nothing on standard output; the one line goes to standard error.
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QByteArray());
    // The folder is shown with the platform's own separators, so on Windows the expected text has
    // backslashes.
    QCOMPARE(QString::fromUtf8(run.err),
             u"フォルダー「"_qs + QDir::toNativeSeparators(none) + u"」が見つかりません。\n"_qs);
}

void ClassCommandTest::help()
{
    const Run run = runProgram({u"--help"_qs});
    QCOMPARE(run.code, 0);
    const QString text = QString::fromUtf8(run.out);
    // QVERIFY2 prints the whole help text when this check fails.
    QVERIFY2(text.contains(u"--class-csv フォルダー"_qs), qPrintable(text));
    QVERIFY(text.contains(u"--mistakes-csv フォルダー"_qs));
    QVERIFY(text.contains(u"使い方"_qs));
}

// Each of the two commands is crossed with both failing outputs, giving four rows. The output is
// stored as an int and cast back to Output in the test.
void ClassCommandTest::failsWhenStandardOutputFails_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("output");
    for (const auto& [command, folder] :
         {std::pair{u"--class-csv"_qs, u"/class"_qs}, std::pair{u"--mistakes-csv"_qs, u"/log"_qs}}) {
        QTest::addRow("%s, /dev/full", qPrintable(command))
            << command << Fixtures + folder << int(Output::Full);
        QTest::addRow("%s, closed", qPrintable(command))
            << command << Fixtures + folder << int(Output::Closed);
    }
}

void ClassCommandTest::failsWhenStandardOutputFails()
{
    QFETCH(QString, command);
    QFETCH(QString, folder);
    QFETCH(int, output);
    const Run run = runProgram({command, folder}, Output(output));
    // The whole of standard error must be this one line, so the failure is reported once and with
    // nothing else.
    QCOMPARE(QString::fromUtf8(run.err), u"CSV を書き出せませんでした。\n"_qs);
    QCOMPARE(run.code, 2);
}

// Four refused arguments, each with and without a display, make eight rows; the ninth row only
// makes sense with a display.
void ClassCommandTest::refusesWhatItDoesNotUnderstand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("refused");
    const QString folder = Fixtures + u"/class"_qs;
    for (const bool display : {false, true}) {
        const char* where = display ? "display" : "no display";
        QTest::addRow("--version, %s", where) << QStringList{u"--version"_qs} << display << u"--version"_qs;
        // The folder must come as its own argument: "--class-csv=folder" is refused whole, folder
        // included.
        QTest::addRow("--class-csv=, %s", where)
            << QStringList{u"--class-csv="_qs + folder} << display << u"--class-csv="_qs + folder;
        QTest::addRow("typo, %s", where)
            << QStringList{u"--mistake-csv"_qs, folder} << display << u"--mistake-csv"_qs;
        // A window option given without its value is refused like any unknown option.
        QTest::addRow("-style without a style, %s", where)
            << QStringList{u"-style"_qs} << display << u"-style"_qs;
    }
    // An option Qt has only on X11 is left over by the offscreen platform: refused once the
    // window's application has looked at the options.
    QTest::newRow("-display where there is no X11")
        << QStringList{u"-display"_qs, u":99"_qs} << true << u"-display"_qs;
}

void ClassCommandTest::refusesWhatItDoesNotUnderstand()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(QString, refused);
    // Standard output stays a pipe here, so run.out can be checked for being empty.
    const Run run = runProgram(arguments, Output::Pipe, display);
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QByteArray());
    const QString err = QString::fromUtf8(run.err);
    // (Qt may have something of its own to say first where it started a platform.)
    QVERIFY2(err.contains(u"「"_qs + refused + u"」は使えないオプションです。\n使い方"_qs), qPrintable(err));
    // The usage that follows the refusal names --class-csv.
    QVERIFY(err.contains(u"--class-csv"_qs));
}

// The test runs with a QCoreApplication and needs no window platform of its own.
QTEST_GUILESS_MAIN(ClassCommandTest)
#include "classcommandtest.moc"
