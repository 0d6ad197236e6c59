// The browser's transport (src/net/remotetransport_wasm.cpp) against the WebDAV records folder
// beside the page, both ways it sends: the page's synchronous request, then fetch() from a job that
// waits with the page running on (as the records' courier's jobs do). Every check's result goes into
// the page as window.nibnibTransportChecks, a list of {check, pass, got}, set once both have run,
// which tests/web/transport_run.py reads and judges.
#include "net/remotetransport.h"

#include <emscripten.h>
#include <emscripten/val.h>
#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <string>

namespace {

using nibnib::RemoteReply;
using nibnib::RemoteRequest;

emscripten::val g_checks = emscripten::val::array();
// The checks of the fetch() way are named with this before them.
std::string g_way;
// The page has gone on running while a request of the fetch() way waited.
bool g_pageRanMeanwhile = false;

void check(const char* name, bool pass, const RemoteReply& reply, const QString& more = QString())
{
    emscripten::val entry = emscripten::val::object();
    entry.set("check", g_way + name);
    entry.set("pass", pass);
    const QString got = QStringLiteral("status %1, %2 bytes, etag '%3', lock token '%4'%5")
                            .arg(reply.status)
                            .arg(reply.body.size())
                            .arg(QString::fromLatin1(reply.etag), QString::fromLatin1(reply.lockToken), more);
    entry.set("got", got.toStdString());
    g_checks.call<void>("push", entry);
}

RemoteRequest request(const char* verb, const QString& url, QList<QPair<QByteArray, QByteArray>> headers = {},
                      const QByteArray& body = {})
{
    RemoteRequest r;
    r.verb = verb;
    r.url = url;
    r.headers = std::move(headers);
    r.body = body;
    return r;
}

const QByteArray LockBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/>"
    "</D:lockscope><D:locktype><D:write/></D:locktype><D:owner>transport check</D:owner></D:lockinfo>";

// The courier's job is running (as core/records/recordcourier.cpp says in the program).
bool g_inJob = false;

} // namespace

extern "C" int nibnib_courier_job_running()
{
    return g_inJob ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void nibnib_page_ran()
{
    g_pageRanMeanwhile = true;
}

// Every check, with the files of this way (`name` before each file's name).
extern "C" void nibnib_transport_checks(const char* way)
{
    const QString prefix = QString::fromLatin1(way);
    const auto transport = nibnib::makeRemoteTransport();
    const QUrl page(QString::fromStdString(emscripten::val::global("location")["href"].as<std::string>()));
    const QString records = page.resolved(QUrl(QStringLiteral("records/"))).toString();
    auto send = [&](const RemoteRequest& r) { return transport->send(r); };

    // Every byte value goes out and comes back as it was (CP932 records are bytes, not text).
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    allBytes += "\r\n\x8e\x52\x93\x63\x89\xd4\x8e\x71\r\n"; // 山田花子 in CP932
    const QString bytesFile = records + prefix + QStringLiteral("bytes.bin");
    RemoteReply r = send(request("PUT", bytesFile, {{"If-None-Match", "*"}}, allBytes));
    check("PUT new file with every byte value", r.status == 201, r);
    r = send(request("GET", bytesFile));
    const QByteArray firstEtag = r.etag;
    check("GET gives the bytes back exactly, with an ETag",
          r.status == 200 && r.body == allBytes && !r.etag.isEmpty(), r,
          QStringLiteral(", first bytes %1").arg(QString::fromLatin1(r.body.left(8).toHex())));
    r = send(request("PUT", bytesFile, {{"If-None-Match", "*"}}, "again"));
    check("PUT If-None-Match: * on a file that is there is refused", r.status == 412, r);
    r = send(request("PUT", bytesFile, {{"If-Match", "\"stale\""}}, "stale"));
    check("PUT with a stale If-Match is refused", r.status == 412, r);
    r = send(request("PUT", bytesFile, {{"If-Match", firstEtag}}, "fresh"));
    check("PUT with the current ETag", r.status == 204, r);
    r = send(request("HEAD", bytesFile));
    check("HEAD: status and ETag, no body",
          r.status == 200 && r.body.isEmpty() && !r.etag.isEmpty() && r.etag != firstEtag, r);

    // An empty body is still a body: the file is there, empty.
    const QString emptyFile = records + prefix + QStringLiteral("empty.txt");
    r = send(request("PUT", emptyFile, {}, QByteArray()));
    check("PUT of an empty file", r.status == 201, r);
    r = send(request("GET", emptyFile));
    check("GET of the empty file", r.status == 200 && r.body.isEmpty(), r);

    // LOCK: the whole token from the header (Qt's own wasm network access cuts it at a colon).
    const QString lockedFile = records + prefix + QStringLiteral("Nibnib.ini");
    r = send(request("LOCK", lockedFile,
                     {{"Timeout", "Second-10"}, {"Depth", "0"}, {"Content-Type", "application/xml"}},
                     LockBody));
    const QByteArray token = r.lockToken;
    const QRegularExpressionMatch inBody = QRegularExpression(QStringLiteral("opaquelocktoken:[0-9a-fA-F-]+"))
                                               .match(QString::fromLatin1(r.body));
    check("LOCK of a missing file: the whole lock token",
          (r.status == 200 || r.status == 201) && inBody.hasMatch() &&
              token == "<" + inBody.captured().toLatin1() + ">",
          r);
    r = send(request("PUT", lockedFile, {}, "no token"));
    check("PUT without the token on a locked file is refused", r.status == 423, r);
    r = send(request("PUT", lockedFile, {{"If", "(" + token + ")"}}, "\x8e\x81\x96\xbc\r\n"));
    check("PUT with the token", r.status == 201 || r.status == 204, r);
    r = send(request("UNLOCK", lockedFile, {{"Lock-Token", token}}));
    check("UNLOCK", r.status == 204, r);
    r = send(request("GET", lockedFile));
    check("GET after the locked write", r.status == 200 && r.body == "\x8e\x81\x96\xbc\r\n", r);

    // Folders.
    r = send(request("MKCOL", records + QStringLiteral("answers/run-") + prefix));
    check("MKCOL of a new folder", r.status == 201, r);
    r = send(request("MKCOL", records + QStringLiteral("answers/run-") + prefix));
    check("MKCOL of a folder that is there", r.status == 405, r);
    r = send(request("PROPFIND", records, {{"Depth", "1"}}));
    check("PROPFIND Depth 1 lists the files",
          r.status == 207 && r.body.contains((prefix + QStringLiteral("bytes.bin")).toLatin1()) &&
              r.body.contains((prefix + QStringLiteral("Nibnib.ini")).toLatin1()),
          r);

    // Answers that are not successes pass through as they are.
    r = send(request("GET", records + QStringLiteral("missing.txt")));
    check("GET of a missing file: 404, not a failure to reach the server", r.status == 404, r);

    // No server at all: no answer (the page's own server is asked for a port nobody listens on).
    QUrl nowhere = page;
    nowhere.setPort(9);
    r = send(request("GET", nowhere.resolved(QUrl(QStringLiteral("records/x"))).toString()));
    check("no server: status 0", r.status == 0 && r.body.isEmpty(), r);

    // A body past the request's bound is no answer, however it is sent.
    RemoteRequest bounded = request("GET", bytesFile);
    bounded.maxBodyBytes = 3;
    r = send(bounded);
    check("a body past the bound: no answer, too large", r.status == 0 && r.tooLarge && r.body.isEmpty(), r);
}

// The fetch() way, from the page's event loop as the courier's steps run.
extern "C" EMSCRIPTEN_KEEPALIVE void nibnib_transport_checks_waiting()
{
    g_inJob = true;
    g_way = "fetch: ";
    nibnib_transport_checks("f-");
    g_inJob = false;
    check("the page ran on while the requests waited", g_pageRanMeanwhile, RemoteReply{});
    emscripten::val::global("window").set("nibnibTransportChecks", g_checks);
}

int main()
{
    nibnib_transport_checks("");
    // While the fetch() way waits, the page's timers go on firing.
    EM_ASM({
        var ticks = setInterval(
            function() { _nibnib_page_ran(); }, 5);
        setTimeout(
            function() { _nibnib_transport_checks_waiting(); }, 0);
        window.nibnibStopTicks = function()
        {
            clearInterval(ticks);
        };
    });
    return 0;
}
