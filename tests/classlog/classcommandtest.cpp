// The program itself on the command line: the class table comes out as CSV with no display and
// no platform plugin to be had; a missing folder gives one Japanese line and exit code 2.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

const QString Fixtures = QStringLiteral(CLASSLOG_FIXTURES);

struct Run
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Run runProgram(const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(NIBNIB_PROGRAM), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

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
};

void ClassCommandTest::classCsvWithoutADisplay()
{
    const Run run = runProgram({u"--class-csv"_qs, Fixtures + u"/class"_qs});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, readAll(Fixtures + u"/class/expected-class.csv"_qs));
}

void ClassCommandTest::mistakesCsvWithoutADisplay()
{
    const Run run = runProgram({u"--mistakes-csv"_qs, Fixtures + u"/log"_qs});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.code, 0);
    QVERIFY(run.out.startsWith(
        QByteArray("\xEF\xBB\xBF" +
                   u"食べ物,答えた数,まちがえた数,まちがえた割合,いちばん多いまちがい\r\n"_qs.toUtf8())));
    QCOMPARE(run.out.count("\r\n"), 4);
}

void ClassCommandTest::missingFolder()
{
    const QString none = Fixtures + u"/none"_qs;
    const Run run = runProgram({u"--class-csv"_qs, none});
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.err),
             u"フォルダー「"_qs + QDir::toNativeSeparators(none) + u"」が見つかりません。\n"_qs);
}

void ClassCommandTest::help()
{
    const Run run = runProgram({u"--help"_qs});
    QCOMPARE(run.code, 0);
    const QString text = QString::fromUtf8(run.out);
    QVERIFY2(text.contains(u"--class-csv フォルダー"_qs), qPrintable(text));
    QVERIFY(text.contains(u"--mistakes-csv フォルダー"_qs));
    QVERIFY(text.contains(u"使い方"_qs));
}

QTEST_GUILESS_MAIN(ClassCommandTest)
#include "classcommandtest.moc"
