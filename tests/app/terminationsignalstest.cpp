// The system ending the program (shutdown: SIGTERM; log-out: SIGHUP) while a pupil's answers wait
// in memory: the program closes as the pupil's close does, and the log holds every answer.
#include "core/classlog/answerlogreader.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace nibnib;
using namespace nibnib::test;

class TerminationSignalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pendingAnswersWrittenOnSignal_data();
    void pendingAnswersWrittenOnSignal();
};

void TerminationSignalsTest::pendingAnswersWrittenOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("shutdown (SIGTERM)") << int(SIGTERM);
    QTest::newRow("log-out (SIGHUP)") << int(SIGHUP);
}

void TerminationSignalsTest::pendingAnswersWrittenOnSignal()
{
    QFETCH(int, signal);
    QTemporaryDir folder;
    QTemporaryDir home;
    writeBytes(QDir(folder.path()).filePath(u"Nibnib.ini"_qs), menuHeaderBytes());

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    environment.insert(u"HOME"_qs, home.path());
    environment.remove(u"XDG_CONFIG_HOME"_qs);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path()); // the data folder is the folder it starts in
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TERMINATION_DRIVER));
    QVERIFY(program.waitForStarted());
    QByteArray said;
    while (!said.contains('\n') && program.waitForReadyRead(60000))
        said += program.readAll();
    QCOMPARE(said, QByteArray("answered 5\n"));
    QCOMPARE(int(readAnswerLog(folder.path()).data.answers.size()), 1);

    QVERIFY(::kill(pid_t(program.processId()), signal) == 0);
    const bool ended = program.waitForFinished(60000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const AnswerLogRead log = readAnswerLog(folder.path());
    QCOMPARE(log.status, AnswerLogStatus::Ok);
    QCOMPARE(log.data.skippedLines, 0);
    QCOMPARE(int(log.data.answers.size()), 6);
    QCOMPARE(log.data.pupils, QStringList{u"花子"_qs});
    // The window's place is saved as at every close.
    QVERIFY(QFile::exists(QDir(home.path()).filePath(u".config/Nibnib/にぶにぶ.conf"_qs)));
}

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "terminationsignalstest.moc"
