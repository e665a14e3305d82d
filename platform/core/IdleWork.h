// Work the program does while it waits for the person: each task does a
// little at a time (a slice) and says whether more remains, so that keys,
// clicks and painting are never held up for long. The window system runs
// the slices when its queue is empty; a program without one runs them
// only when it asks (RunSlices).
#pragma once

#include <functional>

class IdleWork {
public:
    // Does one slice; returns false when the task is done.
    using Slice = std::function<bool()>;
    // Adds the task of `owner` (one per owner; a second replaces the first).
    static void Add(const void* owner, Slice slice);
    // Drops the task of `owner`, if any. Safe from inside its own slice.
    static void Remove(const void* owner);
    static bool Pending();
    // One slice of each task, oldest first; returns whether any remain. A
    // slice that raises ends its task, and the error goes to the caller.
    static bool RunSlices();
    // Installed by the window system: asked to run RunSlices once its queue
    // is empty, whenever a task is added.
    static void SetWake(std::function<void()> wake);
};
