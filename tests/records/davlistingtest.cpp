// A folder's listing as a WebDAV server answers it (PROPFIND, 207): the folder's own files only,
// whatever else the answer names, and an answer that is no whole document is no listing.
#include "core/classlog/answerlog.h"
#include "core/classlog/answerlogreader.h"
#include "core/quiz/quizboard.h"
#include "core/records/davfile.h"
#include "core/records/remotefolder.h"

#include <QTest>

using namespace nibnib;

namespace {

// Answers every request with the same listing.
class ListingTransport final : public RemoteTransport
{
public:
    explicit ListingTransport(QByteArray body) : m_body(std::move(body)) {}
    RemoteReply send(const RemoteRequest&) override
    {
        RemoteReply reply;
        reply.status = 207;
        reply.body = m_body;
        return reply;
    }

private:
    QByteArray m_body;
};

const QString Folder = QStringLiteral("https://class:pw@school.example/nibnib/records/answers/");

QByteArray response(const QByteArray& href, bool folder = false)
{
    return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop><D:resourcetype>" +
           (folder ? QByteArray("<D:collection/>") : QByteArray()) +
           "</D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

QByteArray multistatus(const QByteArray& responses)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:multistatus xmlns:D=\"DAV:\">" + responses +
           "</D:multistatus>";
}

// A folder of many runs' answer files: the listing names them all, and each file read holds one
// answer of the pupil named after its file.
class RunsTransport final : public RemoteTransport
{
public:
    explicit RunsTransport(int runs) : m_runs(runs) {}
    RemoteReply send(const RemoteRequest& request) override
    {
        RemoteReply reply;
        if (request.verb == "PROPFIND") {
            QByteArray responses;
            for (int run = 0; run < m_runs; ++run)
                responses += response("/nibnib/records/answers/" + runName(run) + ".csv");
            reply.status = 207;
            reply.body = multistatus(responses);
            return reply;
        }
        const QStringList captions = targetCaptions(QuizLevel::Novice);
        const QString name = request.url.section(QLatin1Char('/'), -1).chopped(4);
        reply.status = 200;
        reply.body = answerLogHeader() +
                     answerLogLine(Answer{QDateTime(QDate(2026, 4, 1), QTime(9, 0)), name, QuizLevel::Novice,
                                          QStringLiteral("しめじ"), captions.at(0), captions.at(0)});
        return reply;
    }
    // Runs named by their start: the later, the higher.
    static QByteArray runName(int run) { return "20260401-" + QByteArray::number(100000 + run); }

private:
    int m_runs;
};

} // namespace

class DavListingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listing_data();
    void listing();
    void anAnswerThatIsNoDocumentIsNoListing_data();
    void anAnswerThatIsNoDocumentIsNoListing();
    void aFolderOfManyRunsIsReadForItsNewest();
};

void DavListingTest::listing_data()
{
    QTest::addColumn<QByteArray>("responses");
    QTest::addColumn<QStringList>("files");
    const QString own = QStringLiteral("https://class:pw@school.example/nibnib/records/answers/");
    QTest::newRow("the folder itself, a sub-folder and two files")
        << response("/nibnib/records/answers/", true) + response("/nibnib/records/answers/old/", true) +
               response("/nibnib/records/answers/b.csv") + response("/nibnib/records/answers/a.csv")
        << QStringList{own + QStringLiteral("a.csv"), own + QStringLiteral("b.csv")};
    QTest::newRow("a whole address of the same folder, entities and escapes")
        << response("https://school.example/nibnib/records/answers/a%20b&amp;c.csv")
        << QStringList{own + QStringLiteral("a%20b&c.csv")};
    QTest::newRow("prefixes of the server's own choosing")
        << QByteArray("<lp1:response xmlns:lp1=\"DAV:\"><lp1:href>/nibnib/records/answers/x.csv</lp1:href>"
                      "</lp1:response>")
        << QStringList{own + QStringLiteral("x.csv")};
    QTest::newRow("another scheme") << response("http://school.example/nibnib/records/answers/a.csv")
                                    << QStringList{};
    QTest::newRow("other credentials")
        << response("https://other:secret@school.example/nibnib/records/answers/a.csv") << QStringList{};
    QTest::newRow("another host") << response("https://elsewhere.example/nibnib/records/answers/a.csv")
                                  << QStringList{};
    QTest::newRow("another port") << response("https://school.example:8443/nibnib/records/answers/a.csv")
                                  << QStringList{};
    QTest::newRow("out of the folder")
        << response("/nibnib/records/Nibnib.ini") + response("/nibnib/records/answers/../Nibnib.dat") +
               response("/nibnib/records/answers/old/a.csv")
        << QStringList{};
}

void DavListingTest::listing()
{
    QFETCH(QByteArray, responses);
    QFETCH(QStringList, files);
    ListingTransport transport(multistatus(responses));
    installRemoteTransport(&transport);
    QStringList listed;
    const RemoteListing result = listRemoteFolder(Folder, &listed);
    installRemoteTransport(nullptr);
    QCOMPARE(result, RemoteListing::Ok);
    QCOMPARE(listed, files);
}

void DavListingTest::anAnswerThatIsNoDocumentIsNoListing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("cut short") << multistatus(response("/nibnib/records/answers/a.csv")).chopped(20);
    // Half a megabyte of responses never closed: read in one pass, and refused.
    QByteArray unclosed = multistatus({});
    unclosed.insert(unclosed.indexOf("</D:multistatus>"),
                    QByteArray("<D:response><D:href>/nibnib/records/answers/a.csv</D:href>").repeated(8000));
    QTest::newRow("responses never closed") << unclosed;
}

void DavListingTest::anAnswerThatIsNoDocumentIsNoListing()
{
    QFETCH(QByteArray, body);
    ListingTransport transport(body);
    installRemoteTransport(&transport);
    QStringList listed{QStringLiteral("before")};
    const RemoteListing result = listRemoteFolder(Folder, &listed);
    installRemoteTransport(nullptr);
    QCOMPARE(result, RemoteListing::Unreachable);
    QCOMPARE(listed, QStringList{QStringLiteral("before")});
}

void DavListingTest::aFolderOfManyRunsIsReadForItsNewest()
{
    constexpr int Runs = MaxAnswerFiles + 3;
    RunsTransport transport(Runs);
    installRemoteTransport(&transport);
    const AnswerLogRead read = readAnswerLog(QStringLiteral("https://school.example/nibnib/records/"));
    installRemoteTransport(nullptr);
    QCOMPARE(read.status, AnswerLogStatus::Ok);
    QCOMPARE(qsizetype(read.data.answers.size()), MaxAnswerFiles);
    // The three oldest runs are the ones left out.
    const QStringList& names = read.data.pupils;
    QVERIFY(!names.contains(QString::fromLatin1(RunsTransport::runName(2))));
    QVERIFY(names.contains(QString::fromLatin1(RunsTransport::runName(3))));
    QVERIFY(names.contains(QString::fromLatin1(RunsTransport::runName(Runs - 1))));
}

QTEST_GUILESS_MAIN(DavListingTest)
#include "davlistingtest.moc"
