// The desktop's transport: Qt Network on a thread of its own, so that the thread that asks waits
// for the answer without running an event loop (no other work of the program slips in between).
// An answer counts only when it came whole: a connection cut before the body's end, a body longer
// than the request allows, a request past its deadline or one the program no longer wants is no
// answer at all (status 0), so that a file read only in part is never taken for the file.
#include "net/remotetransport_qt.h"

#include <algorithm>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <QDeadlineTimer>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace nibnib {

namespace {

// No byte received or sent for this long ends the request.
constexpr int TransferTimeoutMs = 10000;
// How often a request looks whether the program still wants its answer.
constexpr int CancelLookMs = 50;

// A network failure, a proxy's, or a broken answer (as opposed to an HTTP status the server sent
// whole, which Qt also reports as an error: 404, 412, 500...).
bool noWholeAnswer(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           (error >= QNetworkReply::ProtocolUnknownError && error < QNetworkReply::InternalServerError);
}

// One request on its way, on the network thread.
class Exchange final : public QObject
{
public:
    Exchange(QNetworkReply* reply, const RemoteRequest& request,
             std::shared_ptr<std::promise<RemoteReply>> promise, QObject* parent)
        : QObject(parent), m_reply(reply), m_maxBody(request.maxBodyBytes), m_cancel(request.cancel),
          m_promise(std::move(promise))
    {
        m_reply->setParent(this);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { checkLength(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { take(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            m_timedOut = true;
            giveUp();
        });
        m_deadline.start(request.deadlineMs);
        if (m_cancel) {
            connect(&m_cancelLook, &QTimer::timeout, this, [this] {
                if (m_cancel->load())
                    giveUp();
            });
            m_cancelLook.start(CancelLookMs);
        }
    }

    // Ends the request with no answer (the program is ending).
    void giveUp()
    {
        if (m_answered)
            return;
        m_failed = true;
        m_reply->abort(); // finishes the reply: finish() answers
    }

private:
    void checkLength()
    {
        bool known = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > m_maxBody)
            tooLarge();
    }

    void take()
    {
        if (m_answered || !m_reply->isOpen())
            return;
        m_body += m_reply->readAll();
        if (m_body.size() > m_maxBody)
            tooLarge();
    }

    void tooLarge()
    {
        if (m_answered)
            return;
        m_tooLarge = true;
        m_failed = true;
        m_body.clear();
        m_reply->abort();
    }

    void finish()
    {
        if (m_answered)
            return;
        take();
        m_answered = true;
        m_deadline.stop();
        m_cancelLook.stop();
        RemoteReply answer;
        answer.tooLarge = m_tooLarge;
        // Past the deadline, or Qt's own timeouts (no progress, no connection) ended it.
        answer.timedOut = m_timedOut || m_reply->error() == QNetworkReply::TimeoutError ||
                          (!m_failed && m_reply->error() == QNetworkReply::OperationCanceledError);
        if (!m_failed && !noWholeAnswer(m_reply->error())) {
            answer.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            bool known = false;
            const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            // A body shorter than the server announced was cut off on its way.
            if (known && m_reply->operation() != QNetworkAccessManager::HeadOperation &&
                m_body.size() != length)
                answer.status = 0;
        }
        if (answer.status) {
            answer.body = std::move(m_body);
            answer.etag = m_reply->rawHeader("ETag");
            answer.lockToken = m_reply->rawHeader("Lock-Token");
            answer.contentType = m_reply->rawHeader("Content-Type");
        }
        m_promise->set_value(std::move(answer));
        deleteLater();
    }

    QNetworkReply* m_reply;
    qint64 m_maxBody;
    const std::atomic<bool>* m_cancel;
    std::shared_ptr<std::promise<RemoteReply>> m_promise;
    QByteArray m_body;
    QTimer m_deadline;
    QTimer m_cancelLook;
    bool m_failed = false;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    bool m_answered = false;
};

class NetworkThread final : public QThread
{
public:
    // Runs the request on this thread and hands the answer to the promise; false when the thread
    // no longer takes requests (the program is ending).
    bool post(const RemoteRequest& request, std::shared_ptr<std::promise<RemoteReply>> promise)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_context != nullptr || m_ended; });
        if (m_ended)
            return false;
        return QMetaObject::invokeMethod(
            m_context, [this, request, promise] { begin(request, promise); }, Qt::QueuedConnection);
    }

    // Every request on its way ends with no answer, and later ones are refused.
    void end()
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_ready.notify_all();
        if (m_context)
            QMetaObject::invokeMethod(
                m_context, [this] { endAll(); }, Qt::QueuedConnection);
    }

protected:
    void run() override
    {
        QNetworkAccessManager manager;
        QObject context;
        m_manager = &manager;
        {
            std::lock_guard lock(m_mutex);
            m_context = &context;
        }
        m_ready.notify_all();
        exec();
        endAll();
        std::lock_guard lock(m_mutex);
        m_context = nullptr;
        m_manager = nullptr;
    }

private:
    void endAll()
    {
        for (const QPointer<Exchange>& exchange : std::exchange(m_exchanges, {}))
            if (exchange)
                exchange->giveUp();
    }

    void begin(const RemoteRequest& request, const std::shared_ptr<std::promise<RemoteReply>>& promise)
    {
        bool ended = false;
        {
            std::lock_guard lock(m_mutex);
            ended = m_ended;
        }
        if (ended) {
            promise->set_value(RemoteReply{});
            return;
        }
        QNetworkRequest out{QUrl(request.url)};
        for (const auto& [name, value] : request.headers)
            out.setRawHeader(name, value);
        out.setTransferTimeout(TransferTimeoutMs);
        // The records are read as the server holds them now, never from a cache.
        out.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        out.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // HEAD and GET through their own calls: a HEAD sent as a custom verb would wait for a body
        // that never comes.
        QNetworkReply* reply = nullptr;
        if (request.verb == "HEAD")
            reply = m_manager->head(out);
        else if (request.verb == "GET")
            reply = m_manager->get(out);
        else if (request.body.isEmpty() && request.verb != "PUT")
            reply = m_manager->sendCustomRequest(out, request.verb);
        else
            reply = m_manager->sendCustomRequest(out, request.verb, request.body);
        // Forget the exchanges that have ended, then keep this one for the program's end.
        m_exchanges.removeIf([](const QPointer<Exchange>& exchange) { return exchange.isNull(); });
        m_exchanges.append(new Exchange(reply, request, promise, m_context));
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    QObject* m_context = nullptr;
    QNetworkAccessManager* m_manager = nullptr;
    bool m_ended = false;
    QList<QPointer<Exchange>> m_exchanges;
};

class QtRemoteTransport final : public RemoteTransport
{
public:
    ~QtRemoteTransport() override
    {
        shutDown();
        if (m_thread) {
            m_thread->quit();
            m_thread->wait();
        }
    }

    RemoteReply send(const RemoteRequest& request) override
    {
        const QString server = serverOf(request.url);
        if (isSilent(server))
            return {};
        RemoteReply reply = exchange(request);
        heard(server, reply);
        return reply;
    }

    void shutDown() override
    {
        std::lock_guard lock(m_startMutex);
        m_ended = true;
        if (m_thread)
            m_thread->end();
    }

private:
    // A server that let a request run out of time is taken as silent for a while: every request
    // to it ends at once, so that an outage costs the class one wait, not one at every request.
    // Longer each time it stays silent; over at its first answer.
    struct Silence
    {
        QDeadlineTimer until;
        qint64 nextMs = FirstSilenceMs;
    };
    static constexpr qint64 FirstSilenceMs = 15000;
    static constexpr qint64 LongestSilenceMs = 120000;

    static QString serverOf(const QString& url)
    {
        const QUrl address(url);
        return address.scheme() + QStringLiteral("://") + address.host() + QLatin1Char(':') +
               QString::number(address.port(-1));
    }

    bool isSilent(const QString& server)
    {
        std::lock_guard lock(m_silenceMutex);
        const auto it = m_silent.constFind(server);
        return it != m_silent.constEnd() && !it->until.hasExpired();
    }

    void heard(const QString& server, const RemoteReply& reply)
    {
        std::lock_guard lock(m_silenceMutex);
        if (reply.status != 0) {
            m_silent.remove(server);
        } else if (reply.timedOut) {
            Silence& silence = m_silent[server];
            silence.until = QDeadlineTimer(silence.nextMs);
            silence.nextMs = std::min(silence.nextMs * 2, LongestSilenceMs);
        }
    }

    RemoteReply exchange(const RemoteRequest& request)
    {
        NetworkThread* thread = nullptr;
        {
            // Started by the first request, when the program's application object is there.
            std::lock_guard lock(m_startMutex);
            if (m_ended)
                return {};
            if (!m_thread) {
                m_thread = std::make_unique<NetworkThread>();
                m_thread->start();
            }
            thread = m_thread.get();
        }
        auto promise = std::make_shared<std::promise<RemoteReply>>();
        std::future<RemoteReply> answer = promise->get_future();
        if (!thread->post(request, promise))
            return {};
        try {
            return answer.get();
        } catch (const std::future_error&) {
            return {}; // the thread ended before it took the request
        }
    }

    std::mutex m_silenceMutex;
    QHash<QString, Silence> m_silent;
    std::mutex m_startMutex;
    std::unique_ptr<NetworkThread> m_thread;
    bool m_ended = false;
};

} // namespace

std::unique_ptr<RemoteTransport> makeQtRemoteTransport()
{
    return std::make_unique<QtRemoteTransport>();
}

} // namespace nibnib
