// The browser's transport: the page's own XMLHttpRequest, synchronous. A page may send one on its
// main thread, and the program has no other thread there; the program waits for the answer as it
// waits for a file on a network share, and nothing else of it runs meanwhile. The request and its
// answer cross between the program and the page as bytes: the body goes out as a Uint8Array, and
// comes back as text of "x-user-defined" characters, whose low byte is the body's byte (a
// synchronous request cannot ask for an ArrayBuffer).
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
    var reply = { status: 0, parts: ["", "", ""] };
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
                       xhr.getResponseHeader("Lock-Token") || ""];
    } catch (e) {
        reply.status = 0;
        reply.parts = ["", "", ""];
    }
    return reply.status;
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

namespace nibnib {

namespace {

// The parts of the last answer the page keeps for the program to fetch.
enum ReplyPart : int
{
    ReplyBody = 0,
    ReplyETag = 1,
    ReplyLockToken = 2,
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
        reply.status = nibnib_xhr_send(verb.constData(), url.constData(), headers.constData(),
                                       reinterpret_cast<const unsigned char*>(request.body.constData()),
                                       int(request.body.size()), hasBody ? 1 : 0);
        if (reply.status == 0)
            return reply;
        reply.body = replyPart(ReplyBody);
        reply.etag = replyPart(ReplyETag);
        reply.lockToken = replyPart(ReplyLockToken);
        return reply;
    }
};

} // namespace

std::unique_ptr<RemoteTransport> makeRemoteTransport()
{
    return std::make_unique<BrowserRemoteTransport>();
}

} // namespace nibnib
