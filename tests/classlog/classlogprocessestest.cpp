// Several PCs appending to one answer log at once: every answer arrives once, every flush's
// lines stand together as whole lines, and the file reads without a skipped line.
#include "catalogue/foodcatalogue.h"
#include "classlog/answerlogreader.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

using namespace nibnib;

class ClassLogProcessesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void concurrentFlushes();
};

void ClassLogProcessesTest::concurrentFlushes()
{
    QTemporaryDir dir;
    constexpr int Pcs = 6;
    constexpr int Batches = 20;
    constexpr int PerBatch = 12;
    QStringList names;
    for (int i = 0; i < Pcs; ++i)
        names.append(i % 2 ? u"ｾｲﾄ,%1"_qs.arg(i) : u"せいと%1号"_qs.arg(i));
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (const QString& name : names) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(CLASSLOG_DRIVER),
                       {dir.path(), name, QString::number(Batches), QString::number(PerBatch)});
        pcs.push_back(std::move(process));
    }
    for (auto& process : pcs) {
        QVERIFY(process->waitForFinished(120000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }

    const QString path = QDir(dir.path()).filePath(u"Nibnib-answers.csv"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(answerLogHeader())); // one header, by whichever PC came first
    QCOMPARE(bytes.count(answerLogHeader()), 1);
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!QFile::exists(path + u".lock"_qs));

    const AnswerLogData data = parseAnswerLog(bytes);
    QCOMPARE(data.skippedLines, 0);
    QCOMPARE(int(data.answers.size()), Pcs * Batches * PerBatch);
    // In file order, each PC's batches come one after another, each batch's lines together.
    QHash<QString, int> nextBatch;
    std::size_t i = 0;
    while (i < data.answers.size()) {
        const LoggedAnswer& first = data.answers[i];
        const QString pupil = data.pupils.at(first.pupil);
        const QString batch = data.foods.at(first.food);
        QCOMPARE(batch, FoodCatalogue::at(nextBatch.value(pupil) + 1)->name.toString());
        for (int k = 0; k < PerBatch; ++k, ++i) {
            QVERIFY(i < data.answers.size());
            QCOMPARE(data.answers[i].pupil, first.pupil);
            QCOMPARE(data.answers[i].food, first.food);
            QCOMPARE(data.answers[i].stamp % 100, qint64(k));
        }
        nextBatch[pupil] += 1;
    }
    QCOMPARE(nextBatch.size(), Pcs);
    for (const QString& name : names)
        QCOMPARE(nextBatch.value(name), Batches);
}

QTEST_GUILESS_MAIN(ClassLogProcessesTest)
#include "classlogprocessestest.moc"
