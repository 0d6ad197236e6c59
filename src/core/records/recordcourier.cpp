#include "core/records/recordcourier.h"

#include "core/records/remotefolder.h"

#include <QTimer>

#if QT_CONFIG(thread)
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#elif defined(Q_OS_WASM)
#include <emscripten.h>
#include <emscripten/em_js.h>
#include <set>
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
    std::deque<Job> jobs;
    bool due = false; // a step has been asked of the page
};
#endif

#if !QT_CONFIG(thread) && defined(Q_OS_WASM)
extern "C" void nibnib_courier_step(nibnib::RecordCourier* courier);

// clang-format off
// Asks the page for a courier's step from its own event loop, after `delayMs`.
EM_JS(void, nibnib_courier_ask_step, (void* courier, int delayMs), {
    setTimeout(function() { _nibnib_courier_step(courier); }, delayMs);
});
// clang-format on

namespace {
// The couriers alive, so that a step the page calls for a courier gone since does nothing.
std::set<RecordCourier*>& liveCouriers()
{
    static std::set<RecordCourier*> live;
    return live;
}
// A job is running; while it waits for a server (the page runs on meanwhile) no other job starts.
bool jobRunning = false;
} // namespace

// The page calls this from its event loop. A job's request may let the page run on while it waits
// for the answer (the browser transport's fetch()); the job goes on when the answer comes.
extern "C" EMSCRIPTEN_KEEPALIVE void nibnib_courier_step(RecordCourier* courier)
{
    if (!liveCouriers().count(courier))
        return;
    if (jobRunning) {
        // Another courier's job waits for its server: this one's step comes after it.
        nibnib_courier_ask_step(courier, 20);
        return;
    }
    courier->step();
}

// True while a courier's job runs (it may wait for a server with the page running on).
extern "C" int nibnib_courier_job_running()
{
    return jobRunning ? 1 : 0;
}
#endif

RecordCourier::RecordCourier(QObject* parent) : QObject(parent), m_worker(std::make_unique<Worker>())
{
#if !QT_CONFIG(thread) && defined(Q_OS_WASM)
    liveCouriers().insert(this);
#endif
}

RecordCourier::~RecordCourier()
{
#if !QT_CONFIG(thread) && defined(Q_OS_WASM)
    liveCouriers().erase(this);
#endif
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
    --m_outstanding;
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
    m_worker->jobs.push_back({std::move(work), std::move(done)});
    askForStep();
#endif
}

#if !QT_CONFIG(thread)
void RecordCourier::askForStep()
{
    if (m_worker->due || m_worker->jobs.empty())
        return;
    m_worker->due = true;
#if defined(Q_OS_WASM)
    // From the page's own event loop, so that a job that waits for a server is let go there.
    nibnib_courier_ask_step(this, 0);
#else
    QTimer::singleShot(0, this, [this] { step(); });
#endif
}

void RecordCourier::step()
{
    m_worker->due = false;
    if (m_worker->jobs.empty())
        return;
    Job job = std::move(m_worker->jobs.front());
    m_worker->jobs.pop_front();
#if defined(Q_OS_WASM)
    jobRunning = true;
    job.work();
    jobRunning = false;
#else
    job.work();
#endif
    QMetaObject::invokeMethod(
        this, [this, done = std::move(job.done)] { handBack(done); }, Qt::QueuedConnection);
    askForStep();
}
#endif

} // namespace nibnib
