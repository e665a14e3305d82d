#include "IdleWork.h"

#include <algorithm>
#include <vector>

namespace {
struct Task {
    const void* owner;
    IdleWork::Slice slice;
};
// Per thread: a data set belongs to the thread that opened it, and only
// the main thread has a window system to wake.
struct Queue {
    std::vector<Task> tasks;
};
Queue& queue() {
    static thread_local Queue q;
    return q;
}
std::function<void()>& wakeFn() {
    static std::function<void()> w;
    return w;
}
} // namespace

void IdleWork::Add(const void* owner, Slice slice) {
    Queue& q = queue();
    for (Task& t : q.tasks) {
        if (t.owner == owner) {
            t.slice = std::move(slice);
            return;
        }
    }
    q.tasks.push_back({owner, std::move(slice)});
    if (wakeFn()) wakeFn()();
}

void IdleWork::Remove(const void* owner) {
    for (Task& task : queue().tasks)
        if (task.owner == owner) task.owner = nullptr;
}

bool IdleWork::Pending() {
    for (const Task& t : queue().tasks)
        if (t.owner) return true;
    return false;
}

bool IdleWork::RunSlices() {
    Queue& q = queue();
    // Tasks added by a slice wait for the next round; removed ones are
    // swept after it, so a slice may remove any task, its own included.
    const size_t n = q.tasks.size();
    for (size_t i = 0; i < n && i < q.tasks.size(); ++i) {
        if (!q.tasks[i].owner) continue;
        Slice s = q.tasks[i].slice;
        const void* owner = q.tasks[i].owner;
        bool more = false;
        try {
            more = s();
        } catch (...) {
            // A failed task is not run again; its error goes to the caller.
            if (i < q.tasks.size() && q.tasks[i].owner == owner) q.tasks[i].owner = nullptr;
            throw;
        }
        if (!more && i < q.tasks.size() && q.tasks[i].owner == owner) q.tasks[i].owner = nullptr;
    }
    q.tasks.erase(std::remove_if(q.tasks.begin(), q.tasks.end(), [](const Task& t) { return !t.owner; }),
                  q.tasks.end());
    return !q.tasks.empty();
}

void IdleWork::SetWake(std::function<void()> wake) { wakeFn() = std::move(wake); }
