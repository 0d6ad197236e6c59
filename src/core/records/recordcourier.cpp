#include "core/records/recordcourier.h"

#include "core/records/remotefolder.h"

#include <QTimer>

#if QT_CONFIG(thread)
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace nibnib {

#if QT_CONFIG(thread)
struct RecordCourier::Worker
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::atomic<bool> stop{false};
    std::thread thread;
};
#else
struct RecordCourier::Worker
{
};
#endif

RecordCourier::RecordCourier(QObject* parent) : QObject(parent), m_worker(std::make_unique<Worker>()) {}

RecordCourier::~RecordCourier()
{
#if QT_CONFIG(thread)
    Worker& worker = *m_worker;
    {
        const std::lock_guard lock(worker.mutex);
        worker.stop = true;
        worker.jobs.clear();
    }
    worker.wake.notify_all();
    if (worker.thread.joinable())
        worker.thread.join();
#endif
}

void RecordCourier::handBack(const std::function<void()>& done)
{
    done();
    if (--m_outstanding == 0)
        Q_EMIT idleAgain();
}

void RecordCourier::enqueue(std::function<void()> work, std::function<void()> done)
{
    ++m_outstanding;
#if QT_CONFIG(thread)
    Worker& worker = *m_worker;
    {
        const std::lock_guard lock(worker.mutex);
        worker.jobs.push_back({std::move(work), std::move(done)});
    }
    if (!worker.thread.joinable()) {
        worker.thread = std::thread([this, &worker] {
            // Every request of this thread ends as soon as the courier is going away.
            const RemoteCancelScope cancel(&worker.stop);
            for (;;) {
                Job job;
                {
                    std::unique_lock lock(worker.mutex);
                    worker.wake.wait(lock, [&] { return worker.stop || !worker.jobs.empty(); });
                    if (worker.stop)
                        return;
                    job = std::move(worker.jobs.front());
                    worker.jobs.pop_front();
                }
                job.work();
                // The result goes back to the courier's thread; once the courier is gone, nowhere.
                QMetaObject::invokeMethod(
                    this, [this, done = std::move(job.done)] { handBack(done); }, Qt::QueuedConnection);
            }
        });
    }
    worker.wake.notify_one();
#else
    QTimer::singleShot(0, this, [this, work = std::move(work), done = std::move(done)] {
        work();
        handBack(done);
    });
#endif
}

} // namespace nibnib
