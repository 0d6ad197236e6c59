#pragma once
// The tests' private WebDAV server: Apache httpd with mod_dav, started by scripts/web-serve.sh on a
// free port with a records folder of its own, the desktop's transport installed for it, and where a
// test asks, the fault-injecting proxy (faultproxy.py) in front of it.
#include "core/base/notices.h"
#include "core/records/remotefolder.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace nibnib::test {

int freePort();

// The file's bytes, or "<missing>".
QByteArray fileBytes(const QString& path);

struct Heard
{
    QList<Notice> notices;
};

// A pupil's first visit: the folder made ready, a sign-in, a best run saved and the champion
// recorded, as the program does them.
Heard visit(const QString& folder, const QString& name, qint16 run);

class DavTestServer
{
public:
    DavTestServer();
    ~DavTestServer();

    // Starts Apache and installs the transport; an empty string, or why not.
    QString start();
    // Starts the proxy in front of Apache; an empty string, or why not.
    QString startProxy();

    QString url() const { return m_url; }               // the records folder, straight to Apache
    QString proxiedUrl() const { return m_proxiedUrl; } // the same folder through the proxy
    QString records() const { return m_records; }       // the records folder on disk
    RemoteTransport& transport() { return *m_transport; }
    // A new transport in place of the old, which forgets what it learnt of the servers (a server
    // taken as silent).
    void renewTransport();

    // The records folder emptied (both record files and the answers).
    bool clearRecords();
    // The proxy's fault, as faultproxy.py takes it: {"method", "path", "mode", "times", "seconds",
    // "bytes"}. False when the proxy refused it.
    bool addFault(const QByteArray& json);
    // Every fault gone and the log of requests emptied.
    bool clearFaults();
    // The proxy's log of the requests it saw since the faults were cleared (JSON).
    QByteArray proxiedRequests();

private:
    QTemporaryDir m_state;
    QProcess m_server;
    QProcess m_proxy;
    QString m_url;
    QString m_proxiedUrl;
    QString m_records;
    int m_proxyPort = 0;
    std::unique_ptr<RemoteTransport> m_transport;
};

// The server's transport, with something done once just before the first write of a file.
class MeddlingTransport final : public RemoteTransport
{
public:
    MeddlingTransport(RemoteTransport& real, QString file, std::function<void()> meddle)
        : m_real(real), m_file(std::move(file)), m_meddle(std::move(meddle))
    {
    }
    RemoteReply send(const RemoteRequest& request) override
    {
        if (request.verb == "PUT" && request.url.endsWith(m_file) && m_meddle)
            std::exchange(m_meddle, {})();
        return m_real.send(request);
    }

private:
    RemoteTransport& m_real;
    QString m_file;
    std::function<void()> m_meddle;
};

} // namespace nibnib::test
