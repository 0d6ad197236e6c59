/*
 * Sets up and drives a WebDAV server for tests. DavTestServer runs scripts/web-serve.sh on a free
 * port, installs a Qt transport as the process-wide remote transport, and waits until the records
 * folder lists. An optional Python fault proxy can sit in front of that server and is steered
 * through its control address. visit takes a Classroom through making the record files, signing in
 * and saving a run, and collects the notices it raised. start must succeed first, since
 * startProxy, clearRecords and the fault calls use the address, records path and proxy port that
 * start and startProxy set.
 */
#include "tests/web/davtestserver.h"

#include "core/classroom/classroom.h"
#include "core/records/devicejournal.h"
#include "core/records/recordpaths.h"
#include "net/remotetransport_qt.h"
#include "tests/support/classroomprobe.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QThread>

namespace nibnib::test {

int freePort()
{
    // Port 0 lets the system pick a port; the listener closes on return, so the caller gets a
    // number that was free a moment ago, or 0 if listening failed.
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

Heard visit(const QString& folder, const QString& name, qint16 run)
{
    Classroom classroom;
    Heard heard;
    QObject::connect(&classroom, &Classroom::noticeRequested, &classroom,
                     [&](Notice notice) { heard.notices.append(notice); });
    classroom.start(folder);
    // Each step waits for the classroom's server work before the next one starts, so the notices
    // come in the order the steps ran.
    classroom.ensureRecordFiles();
    ClassroomProbe::waitForServer(classroom);
    classroom.signIn(name);
    ClassroomProbe::waitForServer(classroom);
    // A row of 0 means the sign-in gave no row, and then nothing is saved.
    if (classroom.pupilRow()) {
        ClassroomProbe::holdBestRun(classroom, classroom.pupilRow(), run);
        ClassroomProbe::run(classroom).best = run;
        classroom.saveRecords();
        classroom.recordChampionIfBeaten(QuizLevel::Advanced);
        ClassroomProbe::waitForServer(classroom);
    }
    return heard;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // The marker makes a missing file compare unequal to any real bytes, including an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

namespace {

// One request to the proxy's own control address, waited for here: its status and body.
QPair<int, QByteArray> control(int port, const QByteArray& verb, const QByteArray& body = {})
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/__fault__").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply* reply = manager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocks until the reply finishes; a reply with no HTTP status gives a status of 0.
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return {status, answer};
}

} // namespace

DavTestServer::DavTestServer() = default;

DavTestServer::~DavTestServer()
{
    // The transport is uninstalled only if it is still the installed one, before it is freed, so
    // the global pointer never names a freed transport.
    if (remoteTransport() == m_transport.get())
        installRemoteTransport(nullptr);
    m_transport.reset();
    for (QProcess* process : {&m_proxy, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        // The proxy is stopped before the server, and each process gets up to ten seconds after
        // terminate.
        process->waitForFinished(10000);
    }
}

QString DavTestServer::start()
{
    // Failures come back as messages; an empty string means started, as initTestCase checks.
    if (!QFile::exists(QStringLiteral("/usr/sbin/apache2")))
        return QStringLiteral("Apache httpd is missing: scripts/setup-debian.sh installs it");
    if (!m_state.isValid())
        return QStringLiteral("no temporary folder");
    // Nothing an earlier run kept on this device (its copies, its waiting records) is sent here.
    const QString journal = DeviceJournal::ofThisDevice().path();
    // The journal's whole folder goes, copies included, not only the journal file.
    if (!journal.isEmpty() && !QDir(QFileInfo(journal).path()).removeRecursively())
        return QStringLiteral("the device's journal could not be emptied");
    // Apache's workers (www-data, when the tests run as root) must reach the records folder.
    QFile::setPermissions(m_state.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    const int port = freePort();
    if (port <= 0)
        return QStringLiteral("no free port");
    m_records = m_state.filePath(QStringLiteral("records"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PORT"), QString::number(port));
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The script reads the port from the PORT variable in its environment.
    m_server.start(QStringLiteral(NIBNIB_SOURCE_DIR "/scripts/web-serve.sh"),
                   {QStringLiteral("--root"), m_state.filePath(QStringLiteral("site")),
                    QStringLiteral("--records"), m_records, QStringLiteral("--state"),
                    m_state.filePath(QStringLiteral("server"))});
    if (!m_server.waitForStarted())
        return QStringLiteral("web-serve.sh did not start");
    m_transport = makeQtRemoteTransport();
    installRemoteTransport(m_transport.get());
    m_url = QStringLiteral("http://127.0.0.1:%1/records/").arg(port);
    // Up once the records folder lists.
    const QDeadlineTimer deadline(60000);
    // Polls every 50 ms for up to a minute, and gives up at once if the script has exited.
    while (!recordFolderExists(m_url)) {
        if (m_server.state() == QProcess::NotRunning || deadline.hasExpired())
            return QStringLiteral("the server did not start");
        QThread::msleep(50);
    }
    return {};
}

QString DavTestServer::startProxy()
{
    const int upstream = QUrl(m_url).port();
    m_proxy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proxy.start(QStringLiteral("python3"), {QStringLiteral(NIBNIB_SOURCE_DIR "/tests/web/faultproxy.py"),
                                              QStringLiteral("--upstream-port"), QString::number(upstream)});
    // Its first line names its port.
    if (!m_proxy.waitForStarted() || !m_proxy.waitForReadyRead(30000))
        return QStringLiteral("the proxy did not start");
    // Reads on until a whole line has arrived, or until 30 seconds pass with no data.
    while (!m_proxy.canReadLine() && m_proxy.waitForReadyRead(30000)) {
    }
    const QByteArray line = m_proxy.readLine().trimmed();
    if (!line.startsWith("PORT "))
        return QStringLiteral("the proxy said: ") + QString::fromUtf8(line);
    // For example, the line "PORT 8123" gives 8123.
    m_proxyPort = line.mid(5).toInt();
    m_proxiedUrl = QStringLiteral("http://127.0.0.1:%1/records/").arg(m_proxyPort);
    return {};
}

void DavTestServer::renewTransport()
{
    auto renewed = makeQtRemoteTransport();
    // The new transport is installed before the move frees the old one, so the global pointer
    // never names a freed transport.
    installRemoteTransport(renewed.get());
    m_transport = std::move(renewed);
}

bool DavTestServer::clearRecords()
{
    QDir records(m_records);
    // Only plain files at the top of the folder are removed; the answers folder goes next, and
    // removeRecursively also reports success when that folder does not exist.
    for (const QString& name : records.entryList(QDir::Files | QDir::NoDotAndDotDot))
        if (!records.remove(name))
            return false;
    return QDir(records.filePath(QStringLiteral("answers"))).removeRecursively();
}

bool DavTestServer::addFault(const QByteArray& json)
{
    // The proxy answers 201 when it has taken the fault.
    return control(m_proxyPort, "POST", json).first == 201;
}

bool DavTestServer::clearFaults()
{
    // With no proxy started the port is 0, and this succeeds without any request.
    return !m_proxyPort || control(m_proxyPort, "DELETE").first == 204;
}

QByteArray DavTestServer::proxiedRequests()
{
    // The body of the reply is returned as it arrives; its status is not checked.
    return control(m_proxyPort, "GET").second;
}

} // namespace nibnib::test
