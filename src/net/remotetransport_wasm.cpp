// The browser's transport. The records' courier sends with fetch(): its job waits for the answer
// while the page runs on (the job is let go and taken up again where it stood, emscripten's
// Asyncify), with an AbortController ending the request at its deadline and the body read only up
// to its bound. A request from anywhere else (the teacher's window reads the files as it opens)
// still goes as the page's synchronous XMLHttpRequest, which holds the page until the answer: the
// request and its answer cross between the program and the page as bytes, the body as a
// Uint8Array out and as text of "x-user-defined" characters back, whose low byte is the body's
// byte (a synchronous request cannot ask for an ArrayBuffer).
#include "net/remotetransport.h"

#include <emscripten.h>
#include <emscripten/em_js.h>
#include <QByteArray>
#include <QString>

// clang-format off
// Sends the request; headers are "name\nvalue\n" pairs, their bytes as Latin-1 characters in
// UTF-8. Returns the HTTP status, 0 when no answer came (no network, no server, a refused
// request). The answer's parts wait in the page until the next request.
EM_JS(int, nibnib_xhr_send, (const char* verb, const char* url, const char* headers,
                             const unsigned char* body, int bodySize, int hasBody), {
    var reply = { status: 0, parts: ["", "", "", ""] };
    Module.nibnibXhrReply = reply;
    try {
        var xhr = new XMLHttpRequest();
        xhr.open(UTF8ToString(verb), UTF8ToString(url), false);
        xhr.overrideMimeType("text/plain; charset=x-user-defined");
        var lines = UTF8ToString(headers).split("\n");
        for (var i = 0; i + 1 < lines.length; i += 2)
            xhr.setRequestHeader(lines[i], lines[i + 1]);
        xhr.send(hasBody ? HEAPU8.slice(body, body + bodySize) : null);
        reply.status = xhr.status;
        reply.parts = [xhr.responseText || "", xhr.getResponseHeader("ETag") || "",
                       xhr.getResponseHeader("Lock-Token") || "", xhr.getResponseHeader("Content-Type") || ""];
    } catch (e) {
        reply.status = 0;
        reply.parts = ["", "", "", ""];
    }
    return reply.status;
});

// The same with fetch(), for a request that may wait with the page running on. Ends with no answer
// (status 0) at the deadline, or when the body is longer than maxBytes (then "tooLarge" is set). A
// user name and password in the address go as the Authorization header (fetch() refuses an
// address that holds them). The answer's parts wait in the page as the synchronous request's do.
EM_ASYNC_JS(int, nibnib_fetch_send, (const char* verb, const char* url, const char* headers,
                                     const unsigned char* body, int bodySize, int hasBody,
                                     int deadlineMs, double maxBytes), {
    var reply = { status: 0, parts: ["", "", "", ""], tooLarge: false, timedOut: false };
    Module.nibnibXhrReply = reply;
    var controller = new AbortController();
    var timer = setTimeout(function() { reply.timedOut = true; controller.abort(); }, deadlineMs);
    try {
        var init = { method: UTF8ToString(verb), headers: new Headers(), cache: "no-store",
                     signal: controller.signal };
        var lines = UTF8ToString(headers).split("\n");
        for (var i = 0; i + 1 < lines.length; i += 2)
            init.headers.append(lines[i], lines[i + 1]);
        var address = new URL(UTF8ToString(url), document.baseURI);
        if (address.username || address.password) {
            var user = decodeURIComponent(address.username) + ":" + decodeURIComponent(address.password);
            var bytes = new TextEncoder().encode(user);
            var latin = "";
            for (var b = 0; b < bytes.length; ++b)
                latin += String.fromCharCode(bytes[b]);
            init.headers.set("Authorization", "Basic " + btoa(latin));
            address.username = "";
            address.password = "";
        }
        if (hasBody)
            init.body = HEAPU8.slice(body, body + bodySize);
        var response = await fetch(address.href, init);
        var length = Number(response.headers.get("Content-Length"));
        if (length > maxBytes) {
            reply.tooLarge = true;
            controller.abort();
            return 0;
        }
        var chunks = [];
        var total = 0;
        if (response.body) {
            var reader = response.body.getReader();
            for (;;) {
                var piece = await reader.read();
                if (piece.done)
                    break;
                total += piece.value.length;
                if (total > maxBytes) {
                    reply.tooLarge = true;
                    controller.abort();
                    return 0;
                }
                chunks.push(piece.value);
            }
        }
        var text = "";
        for (var c = 0; c < chunks.length; ++c) {
            for (var k = 0; k < chunks[c].length; k += 8192)
                text += String.fromCharCode.apply(null, chunks[c].subarray(k, k + 8192));
        }
        reply.status = response.status;
        reply.parts = [text, response.headers.get("ETag") || "", response.headers.get("Lock-Token") || "",
                       response.headers.get("Content-Type") || ""];
    } catch (e) {
        reply.status = 0;
        reply.parts = ["", "", "", ""];
    } finally {
        clearTimeout(timer);
    }
    return reply.status;
});

// A request may wait with the page running on: the courier's job sends it, and no other request
// waits so already (only one job at a time can be let go and taken up again).
EM_JS(int, nibnib_fetch_may_wait, (), {
    return (typeof Asyncify !== "undefined" && !Asyncify.currData) ? 1 : 0;
});

EM_JS(int, nibnib_fetch_ended, (int what), {
    var reply = Module.nibnibXhrReply;
    return reply ? (what === 0 ? (reply.tooLarge ? 1 : 0) : (reply.timedOut ? 1 : 0)) : 0;
});

EM_JS(int, nibnib_xhr_part_size, (int part), {
    var reply = Module.nibnibXhrReply;
    return reply ? reply.parts[part].length : 0;
});

// Copies the part's bytes (one per character) to `out`, which holds nibnib_xhr_part_size bytes.
EM_JS(void, nibnib_xhr_take_part, (int part, unsigned char* out), {
    var text = Module.nibnibXhrReply.parts[part];
    for (var i = 0; i < text.length; ++i)
        HEAPU8[out + i] = text.charCodeAt(i) & 0xff;
});
// clang-format on

// True while one of the records courier's jobs runs (core/records/recordcourier.cpp).
extern "C" int nibnib_courier_job_running();

namespace nibnib {

namespace {

// The parts of the last answer the page keeps for the program to fetch.
enum ReplyPart : int
{
    ReplyBody = 0,
    ReplyETag = 1,
    ReplyLockToken = 2,
    ReplyContentType = 3,
};

QByteArray replyPart(ReplyPart part)
{
    QByteArray bytes(nibnib_xhr_part_size(part), Qt::Uninitialized);
    if (!bytes.isEmpty())
        nibnib_xhr_take_part(part, reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

// Headers the browser sets itself and refuses from a page (it would only say so on the console).
bool browserSetsHeader(const QByteArray& name)
{
    static const QByteArray refused =
        "|accept-charset|accept-encoding|connection|content-length|cookie|date|"
        "host|keep-alive|te|trailer|transfer-encoding|upgrade|via|expect|origin|"
        "referer|";
    const QByteArray lower = name.trimmed().toLower();
    if (refused.contains(QByteArray("|" + lower + "|")))
        return true;
    return lower.startsWith("proxy-") || lower.startsWith("sec-");
}

// A header's bytes as the page reads them: each byte one character.
QByteArray asPageText(const QByteArray& bytes)
{
    QByteArray clean = bytes;
    clean.replace('\n', ' ').replace('\r', ' ');
    return QString::fromLatin1(clean).toUtf8();
}

class BrowserRemoteTransport final : public RemoteTransport
{
public:
    RemoteReply send(const RemoteRequest& request) override
    {
        QByteArray headers;
        bool cacheControl = false;
        for (const auto& [name, value] : request.headers) {
            if (browserSetsHeader(name))
                continue;
            cacheControl = cacheControl || name.trimmed().compare("cache-control", Qt::CaseInsensitive) == 0;
            headers += asPageText(name) + '\n' + asPageText(value) + '\n';
        }
        // The records are read as the server holds them now, never from the browser's cache.
        if (!cacheControl)
            headers += "Cache-Control\nno-cache\n";
        const QByteArray verb = request.verb.trimmed().toUpper();
        const QByteArray url = request.url.toUtf8();
        const bool hasBody = !request.body.isEmpty() || verb == "PUT";
        RemoteReply reply;
        const unsigned char* body = reinterpret_cast<const unsigned char*>(request.body.constData());
        if (nibnib_courier_job_running() && nibnib_fetch_may_wait()) {
            reply.status = nibnib_fetch_send(verb.constData(), url.constData(), headers.constData(), body,
                                             int(request.body.size()), hasBody ? 1 : 0, request.deadlineMs,
                                             double(request.maxBodyBytes));
            reply.tooLarge = nibnib_fetch_ended(0) != 0;
            reply.timedOut = nibnib_fetch_ended(1) != 0;
        } else {
            reply.status = nibnib_xhr_send(verb.constData(), url.constData(), headers.constData(), body,
                                           int(request.body.size()), hasBody ? 1 : 0);
        }
        if (reply.status == 0)
            return reply;
        reply.body = replyPart(ReplyBody);
        reply.etag = replyPart(ReplyETag);
        reply.lockToken = replyPart(ReplyLockToken);
        reply.contentType = replyPart(ReplyContentType);
        // A body longer than the request allows is no answer (the synchronous request reads it whole).
        if (reply.body.size() > request.maxBodyBytes) {
            reply = RemoteReply{};
            reply.tooLarge = true;
        }
        return reply;
    }
};

} // namespace

std::unique_ptr<RemoteTransport> makeRemoteTransport()
{
    return std::make_unique<BrowserRemoteTransport>();
}

} // namespace nibnib
