#include "core/records/davfile.h"

#include "core/records/remotefolder.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

namespace nibnib {

namespace {

// How long a save waits for another program's lock, as for a file in a shared folder.
constexpr int LockWaitMs = 4000;
// The server lets a lock go after this long: a save takes milliseconds, a tablet that leaves in
// the middle of one holds up the class no longer than this.
constexpr QByteArrayView LockTimeout = "Second-20";

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// No answer, a server's failure, a refusal to this program, or an answer from elsewhere (a
// redirect, which a request that writes must not follow): the folder cannot be used now.
bool isUnreachable(int status)
{
    return status == 0 || (status >= 300 && status < 400) || status == 401 || status == 403 || status >= 500;
}

RemoteReply send(const QByteArray& verb, const QString& url,
                 QList<QPair<QByteArray, QByteArray>> headers = {}, const QByteArray& body = {})
{
    RemoteRequest request;
    request.verb = verb;
    request.url = url;
    request.headers = std::move(headers);
    request.body = body;
    return sendRemote(request);
}

// The token as the server wrote it, in angle brackets: the Lock-Token header, else the lock
// discovery's href in the body.
QByteArray lockTokenOf(const RemoteReply& reply)
{
    QByteArray token = reply.lockToken.trimmed();
    if (token.isEmpty()) {
        static const QRegularExpression href(QStringLiteral(
            "<(?:[A-Za-z0-9_-]+:)?locktoken[^>]*>\\s*<(?:[A-Za-z0-9_-]+:)?href[^>]*>\\s*([^<\\s]+)\\s*<"));
        const QRegularExpressionMatch match = href.match(QString::fromUtf8(reply.body));
        if (match.hasMatch())
            token = match.captured(1).toUtf8();
    }
    if (token.isEmpty())
        return {};
    if (!token.startsWith('<'))
        token = '<' + token + '>';
    return token;
}

} // namespace

QString remoteFilePath(const QString& folder, const QString& fileName)
{
    QString name = fileName;
    while (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(name, "/"));
    if (folder.endsWith(QLatin1Char('/')))
        return folder + encoded;
    return folder + QLatin1Char('/') + encoded;
}

RecordFileBytes readRemoteFile(const QString& url, qint64 maxBytes, QByteArray* etag)
{
    RecordFileBytes result;
    const RemoteReply reply = send("GET", url, {{"Cache-Control", "no-cache"}});
    if (reply.status == 404 || reply.status == 410) {
        result.status = ReadStatus::Missing;
        return result;
    }
    if (reply.status != 200) {
        result.status = ReadStatus::Unreadable;
        result.unreachable = isUnreachable(reply.status);
        return result;
    }
    if (reply.body.size() > maxBytes) {
        result.status = ReadStatus::Unreadable;
        result.tooLarge = true;
        return result;
    }
    if (unreadableRecordText(reply.body)) {
        result.status = ReadStatus::Unreadable;
        return result;
    }
    result.status = ReadStatus::Ok;
    result.bytes = reply.body;
    if (etag)
        *etag = reply.etag;
    return result;
}

RemoteFileState remoteFileState(const QString& url)
{
    const int status = send("HEAD", url).status;
    if (status == 200)
        return RemoteFileState::File;
    if (status == 404 || status == 410)
        return RemoteFileState::Missing;
    return RemoteFileState::Unreachable;
}

bool createRemoteFile(const QString& url, const QByteArray& bytes)
{
    return isSuccess(send("PUT", url, {{"If-None-Match", "*"}}, bytes).status);
}

bool putRemoteFile(const QString& url, const QByteArray& bytes)
{
    return isSuccess(send("PUT", url, {}, bytes).status);
}

bool makeRemoteFolder(const QString& url)
{
    const QString folder = url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
    const int status = send("MKCOL", folder).status;
    // 405: something is there already; it is the folder when a listing finds it one.
    if (isSuccess(status))
        return true;
    return status == 405 && listRemoteFolder(folder, nullptr) == RemoteListing::Ok;
}

RemoteListing listRemoteFolder(const QString& url, QStringList* files)
{
    const QString folder = url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
    static const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/></D:prop></D:propfind>";
    const RemoteReply reply =
        send("PROPFIND", folder, {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}}, body);
    if (reply.status == 404)
        return RemoteListing::Missing;
    if (reply.status == 401 || reply.status == 403)
        return RemoteListing::Refused;
    if (reply.status != 207)
        return RemoteListing::Unreachable;
    if (!files)
        return RemoteListing::Ok;
    // Each response: its href, and a collection among its properties when it is a folder.
    static const QRegularExpression response(
        QStringLiteral("<(?:[A-Za-z0-9_-]+:)?response[\\s>].*?</(?:[A-Za-z0-9_-]+:)?response>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression href(QStringLiteral("<(?:[A-Za-z0-9_-]+:)?href[^>]*>\\s*([^<]+?)\\s*<"));
    static const QRegularExpression collection(QStringLiteral("<(?:[A-Za-z0-9_-]+:)?collection\\s*/?>"));
    const QUrl base(folder);
    const QString text = QString::fromUtf8(reply.body);
    QStringList found;
    for (auto it = response.globalMatch(text); it.hasNext();) {
        const QString one = it.next().captured(0);
        const QRegularExpressionMatch ref = href.match(one);
        if (!ref.hasMatch() || collection.match(one).hasMatch())
            continue;
        const QUrl file =
            base.resolved(QUrl(ref.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"))));
        // Only the folder's own files: a server may not list anything else, but a reply is input.
        if (file.host() != base.host() || file.port() != base.port() ||
            !file.path().startsWith(base.path()) ||
            file.path().mid(base.path().size()).contains(QLatin1Char('/')))
            continue;
        found.append(file.toString(QUrl::FullyEncoded));
    }
    found.sort();
    *files = found;
    return RemoteListing::Ok;
}

RemoteFileLock::RemoteFileLock(const QString& url) : m_url(url)
{
    acquire();
}

bool RemoteFileLock::relock()
{
    if (m_state == State::Held)
        send("UNLOCK", m_url, {{"Lock-Token", m_token}});
    m_token.clear();
    m_etag.clear();
    m_changed = false;
    acquire();
    return m_state == State::Held;
}

void RemoteFileLock::acquire()
{
    static const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
        "<D:locktype><D:write/></D:locktype><D:owner>nibnib</D:owner></D:lockinfo>";
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const RemoteReply reply = send("LOCK", m_url,
                                       {{"Timeout", LockTimeout.toByteArray()},
                                        {"Depth", "0"},
                                        {"Content-Type", "application/xml; charset=utf-8"}},
                                       body);
        if (reply.status == 200 || reply.status == 201) {
            m_token = lockTokenOf(reply);
            m_state = m_token.isEmpty() ? State::Unreachable : State::Held;
            return;
        }
        if (reply.status != 423) {
            m_state = State::Unreachable;
            return;
        }
        if (waited.hasExpired(LockWaitMs)) {
            m_state = State::Busy;
            return;
        }
        // A short, uneven pause, so that a class saving at once does not knock in step; shorter
        // the longer this save has waited.
        const qint64 base = std::max<qint64>(5, 25 - waited.elapsed() / 200);
        QThread::msleep(ulong(base + QRandomGenerator::global()->bounded(int(base))));
    }
}

RemoteFileLock::~RemoteFileLock()
{
    if (m_state == State::Held)
        send("UNLOCK", m_url, {{"Lock-Token", m_token}});
}

RecordFileBytes RemoteFileLock::read(qint64 maxBytes)
{
    m_etag.clear();
    return readRemoteFile(m_url, maxBytes, &m_etag);
}

bool RemoteFileLock::write(const QByteArray& bytes)
{
    if (m_state != State::Held)
        return false;
    QList<QPair<QByteArray, QByteArray>> headers;
    if (m_etag.isEmpty()) {
        headers.append(qMakePair(QByteArray("If"), "(" + m_token + ")"));
        headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
    } else {
        headers.append(qMakePair(QByteArray("If"), "(" + m_token + " [" + m_etag + "])"));
    }
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=shift_jis")));
    const int status = send("PUT", m_url, headers, bytes).status;
    m_changed = status == 412;
    return isSuccess(status);
}

} // namespace nibnib
