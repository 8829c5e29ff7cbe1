#include "core/run/WindowThread.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace varnel {

namespace {

std::atomic<bool> g_serving{true};

struct Task {
    enum class State { Pending, Running, Done, Abandoned };
    std::mutex m;
    std::condition_variable cv;
    State state = State::Pending;
    std::exception_ptr error;
};

bool onWindowThread(QCoreApplication* app) {
    return QThread::currentThread() == app->thread();
}

} // namespace

void stopServingWindowCalls() {
    g_serving = false;
}
void resumeServingWindowCalls() {
    g_serving = true;
}
bool servingWindowCalls() {
    return g_serving;
}

bool runOnWindowThread(const std::function<void()>& f, const std::function<bool()>& cancelled) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (onWindowThread(app)) {
        f();
        return true;
    }
    if (!g_serving || (cancelled && cancelled()))
        return false;
    auto task = std::make_shared<Task>();
    // The task holds f and cancelled by pointer: both live on the caller's
    // stack, and the caller leaves only once the task has run or can no
    // longer start.
    const std::function<void()>* fp = &f;
    const std::function<bool()>* cp = cancelled ? &cancelled : nullptr;
    QMetaObject::invokeMethod(
        app,
        [task, fp, cp] {
            {
                std::lock_guard lock(task->m);
                if (task->state == Task::State::Abandoned)
                    return;
                // Cancelled while queued: the caller's objects may be going away
                // on this very thread (shutdown), before the caller has noticed.
                if (cp && (*cp)()) {
                    task->state = Task::State::Abandoned;
                    task->cv.notify_all();
                    return;
                }
                task->state = Task::State::Running;
            }
            try {
                (*fp)();
            } catch (...) {
                task->error = std::current_exception();
            }
            std::lock_guard lock(task->m);
            task->state = Task::State::Done;
            task->cv.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(task->m);
    for (;;) {
        if (task->cv.wait_for(lock, std::chrono::milliseconds(20), [&] {
                return task->state == Task::State::Done || task->state == Task::State::Abandoned;
            }))
            break;
        if (task->state == Task::State::Pending && (!g_serving || (cancelled && cancelled()))) {
            task->state = Task::State::Abandoned;
            return false;
        }
    }
    if (task->state == Task::State::Abandoned)
        return false;
    if (task->error)
        std::rethrow_exception(task->error);
    return true;
}

void postToWindowThread(std::function<void()> f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !g_serving)
        return;
    QMetaObject::invokeMethod(
        app,
        [f = std::move(f)] {
            if (g_serving)
                f();
        },
        Qt::QueuedConnection);
}

} // namespace varnel
