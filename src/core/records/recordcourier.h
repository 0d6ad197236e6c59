#pragma once
// Requests to a data folder on a server are sent from here, one job after another on a thread of
// the courier's own, so that the window never waits for a server: each job's result comes back
// to the thread that gave the job, in the order the jobs were given. Where the program has no
// threads (the browser build), a job runs on the window's thread once control is back in the
// event loop, after the window has shown what the pupil did.

#include <deque>
#include <functional>
#include <memory>
#include <QObject>

namespace nibnib {

class RecordCourier : public QObject
{
    Q_OBJECT

public:
    explicit RecordCourier(QObject* parent = nullptr);
    // Requests on their way end at once with no answer; jobs not begun are dropped, and no result
    // comes back any more (what they were to send stays kept on the device).
    ~RecordCourier() override;

    // `work` runs on the courier's thread; `done` gets its result on this object's thread.
    template <typename Result>
    void send(std::function<Result()> work, std::function<void(const Result&)> done)
    {
        auto result = std::make_shared<Result>();
        enqueue([result, work = std::move(work)] { *result = work(); },
                [result, done = std::move(done)] { done(*result); });
    }

    // No job waits or runs, and every result has been handed back.
    bool idle() const { return m_outstanding == 0; }

#if !QT_CONFIG(thread)
    // Runs the next job (the page's event loop calls it in the browser build).
    void step();
#endif

private:
    struct Job
    {
        std::function<void()> work;
        std::function<void()> done;
    };
    void enqueue(std::function<void()> work, std::function<void()> done);
    void handBack(const std::function<void()>& done);
#if !QT_CONFIG(thread)
    void askForStep();
#endif

    int m_outstanding = 0;
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace nibnib
