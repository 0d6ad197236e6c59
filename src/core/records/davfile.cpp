#include "core/records/davfile.h"

#include "core/records/remotefolder.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

namespace nibnib {

namespace {

// How long a save waits for another program's lock, as for a file in a shared folder.
constexpr int LockWaitMs = 4000;
// The pause between two asks for a lock another program holds: from this long down to a third
// of it the longer the save has waited (by four seconds), and up to as much again at random, so that a class
// saving at once neither knocks in step nor keeps the server busy with asks.
constexpr qint64 LockPauseMs = 60;
// The server lets a lock go after this long: a save takes milliseconds, a tablet that leaves in
// the middle of one holds up the class no longer than this.
constexpr QByteArrayView LockTimeout = "Second-20";

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// A write the server took: 201 (made) or 204 (replaced), or a 200 that says nothing more. A 200
// with a page of its own is not the server's word but something between (a filtering proxy that
// answers every request with its notice), which took nothing.
bool isStored(const RemoteReply& reply)
{
    return reply.status == 201 || reply.status == 204 || (reply.status == 200 && reply.body.isEmpty());
}

// No answer, a server's failure, a refusal to this program, or an answer from elsewhere (a
// redirect, which a request that writes must not follow): the folder cannot be used now.
bool isUnreachable(int status)
{
    return status == 0 || (status >= 300 && status < 400) || status == 401 || status == 403 || status >= 500;
}

RemoteReply send(const QByteArray& verb, const QString& url,
                 QList<QPair<QByteArray, QByteArray>> headers = {}, const QByteArray& body = {},
                 qint64 maxBodyBytes = RemoteBodyMaxBytes)
{
    RemoteRequest request;
    request.verb = verb;
    request.url = url;
    request.headers = std::move(headers);
    request.body = body;
    request.maxBodyBytes = maxBodyBytes;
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
    // Not read on past the bound: a body without end is no file of the class's.
    const RemoteReply reply = send("GET", url, {{"Cache-Control", "no-cache"}}, {}, maxBytes);
    if (reply.tooLarge) {
        result.status = ReadStatus::Unreadable;
        result.tooLarge = true;
        return result;
    }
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
    return isStored(send("PUT", url, {{"If-None-Match", "*"}}, bytes));
}

bool putRemoteFile(const QString& url, const QByteArray& bytes)
{
    return isStored(send("PUT", url, {}, bytes));
}

bool makeRemoteFolder(const QString& url)
{
    const QString folder = url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
    const int status = send("MKCOL", folder).status;
    // 201: made. 405: something is there already; it is the folder when a listing finds it one.
    // (Any other answer, a 200 from something between included, made nothing.)
    if (status == 201)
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
    const QUrl base(folder);
    QStringList found;
    // Each response: its href, and a collection among its properties when it is a folder. Read
    // as XML in one pass (the names without their prefixes, as servers choose those freely); an
    // answer that is no whole XML document is no listing.
    QXmlStreamReader xml(reply.body);
    QString href;
    bool inResponse = false;
    bool isFolder = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"response") {
                inResponse = true;
                isFolder = false;
                href.clear();
            } else if (inResponse && name == u"href" && href.isEmpty()) {
                href = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (inResponse && name == u"collection") {
                isFolder = true;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"response") {
            inResponse = false;
            if (href.isEmpty() || isFolder)
                continue;
            // Only the folder's own files: a server may not list anything else, but a reply is
            // input. The same scheme, host and port as the folder, right inside it, and asked for
            // with the folder's own user and password, never with any the listing names.
            const QUrl reference(href);
            if (!reference.userInfo().isEmpty() && reference.userInfo() != base.userInfo())
                continue;
            QUrl file = base.resolved(reference);
            file.setUserInfo(base.userInfo());
            if (file.scheme() != base.scheme() || file.host() != base.host() || file.port() != base.port() ||
                !file.path().startsWith(base.path()) ||
                file.path().mid(base.path().size()).contains(QLatin1Char('/')) ||
                file.path().size() == base.path().size())
                continue;
            found.append(file.toString(QUrl::FullyEncoded));
        }
    }
    if (xml.hasError())
        return RemoteListing::Unreachable;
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

namespace {

// The token of the lock the file's lock discovery says this owner holds, or nothing.
QByteArray heldLockToken(const QString& url, const QString& owner)
{
    static const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:lockdiscovery/></D:prop></D:propfind>";
    const RemoteReply reply =
        send("PROPFIND", url, {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}}, body);
    if (reply.status != 207)
        return {};
    QXmlStreamReader xml(reply.body);
    QString lockOwner;
    QString token;
    bool inToken = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType kind = xml.readNext();
        if (kind == QXmlStreamReader::StartElement) {
            if (xml.name() == u"activelock") {
                lockOwner.clear();
                token.clear();
            } else if (xml.name() == u"owner") {
                lockOwner = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == u"locktoken") {
                inToken = true;
            } else if (inToken && xml.name() == u"href") {
                token = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            }
        } else if (kind == QXmlStreamReader::EndElement) {
            if (xml.name() == u"locktoken")
                inToken = false;
            else if (xml.name() == u"activelock" && lockOwner.contains(owner) && !token.isEmpty())
                return '<' + token.toUtf8() + '>';
        }
    }
    return {};
}

} // namespace

void RemoteFileLock::acquire()
{
    // Each lock asked for under an owner of its own: when the answer to a granted lock is lost on
    // its way, the file's lock discovery tells this save the lock is its own, and its token.
    const QString owner = QStringLiteral("nibnib ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
                            "<D:locktype><D:write/></D:locktype><D:owner>" +
                            owner.toUtf8() + "</D:owner></D:lockinfo>";
    bool answerLost = false;
    bool ownLockLookedFor = false;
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
        if (reply.status == 0 && !answerLost) {
            // No answer: the server may have granted the lock all the same. Ask once more; a
            // refusal then may be this save's own lock.
            answerLost = true;
            continue;
        }
        if (reply.status == 423 && !ownLockLookedFor) {
            // The first refusal may be this save's own lock, granted to a request whose answer
            // was lost (the network layer may also have sent it again on its own): the file's lock
            // discovery says whose it is.
            ownLockLookedFor = true;
            m_token = heldLockToken(m_url, owner);
            if (!m_token.isEmpty()) {
                m_state = State::Held;
                return;
            }
        }
        if (reply.status == 405 || reply.status == 501) {
            m_state = State::NoLocking; // a server that keeps no locks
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
        // An uneven pause, shorter the longer this save has waited.
        const qint64 base = std::max<qint64>(LockPauseMs / 3, LockPauseMs - waited.elapsed() / 100);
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
