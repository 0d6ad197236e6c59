// The desktop's transport: Qt Network on a thread of its own, so that the thread that asks waits
// for the answer without running an event loop (no other work of the program slips in between).
#include "net/remotetransport_qt.h"

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>

namespace nibnib {

namespace {

// No answer within this long (nothing received or sent) counts as no answer at all.
constexpr int TransferTimeoutMs = 15000;

class NetworkThread final : public QThread
{
public:
    // Runs the request on this thread and hands the answer to the promise.
    void post(const RemoteRequest& request, std::shared_ptr<std::promise<RemoteReply>> promise)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_context != nullptr; });
        QMetaObject::invokeMethod(
            m_context, [this, request, promise] { begin(request, promise); }, Qt::QueuedConnection);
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
        std::lock_guard lock(m_mutex);
        m_context = nullptr;
        m_manager = nullptr;
    }

private:
    void begin(const RemoteRequest& request, const std::shared_ptr<std::promise<RemoteReply>>& promise)
    {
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
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise] {
            RemoteReply answer;
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.body = reply->readAll();
            answer.etag = reply->rawHeader("ETag");
            answer.lockToken = reply->rawHeader("Lock-Token");
            promise->set_value(std::move(answer));
            reply->deleteLater();
        });
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    QObject* m_context = nullptr;
    QNetworkAccessManager* m_manager = nullptr;
};

class QtRemoteTransport final : public RemoteTransport
{
public:
    ~QtRemoteTransport() override
    {
        if (m_thread) {
            m_thread->quit();
            m_thread->wait();
        }
    }

    RemoteReply send(const RemoteRequest& request) override
    {
        {
            // Started by the first request, when the program's application object is there.
            std::lock_guard lock(m_startMutex);
            if (!m_thread) {
                m_thread = std::make_unique<NetworkThread>();
                m_thread->start();
            }
        }
        auto promise = std::make_shared<std::promise<RemoteReply>>();
        std::future<RemoteReply> answer = promise->get_future();
        m_thread->post(request, promise);
        return answer.get();
    }

private:
    std::mutex m_startMutex;
    std::unique_ptr<NetworkThread> m_thread;
};

} // namespace

std::unique_ptr<RemoteTransport> makeQtRemoteTransport()
{
    return std::make_unique<QtRemoteTransport>();
}

} // namespace nibnib
