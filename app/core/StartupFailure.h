// What the program does when its start cannot go on: it says why in
// Chinese and ends with exit code 1, never by a signal. Memory refused is
// the common cause. An allocation that fails throws std::bad_alloc; where
// it fails in a thread the toolkit starts (its bus connection, as the
// first window is shown) or under a frame of the toolkit's that lets no
// exception through, nothing catches it and std::terminate would end the
// program by SIGABRT. A thread the toolkit cannot start at all is the other
// face of it: the bus connection would wait for its thread for ever.
//
// Where the failure reaches the start-up's own code, a box says why,
// through the dialog seam, once the window system is up. Where it cannot
// (another thread, the toolkit's own frames, the toolkit's own failures),
// standard error says why and, if the window system was up, the program
// image starts afresh only to show that box: the failed one's memory and
// threads are gone then, and so are its open files, so no database lock
// waits on the box. Without a window system, standard error alone says it.
//
// Not here: what the start-up does (main.cpp), nor a failure once the
// operator has logged in, which is the running program's to handle.
#pragma once

#include <functional>

class TStartup {
public:
    TStartup(int argc, char** argv);
    ~TStartup();
    TStartup(const TStartup&) = delete;
    TStartup& operator=(const TStartup&) = delete;

    // Runs the program: starts the window system, then `program`, which
    // calls Over() once the start-up is done and gives the exit code. A
    // start-up that cannot go on gives 1 after saying why; a failure after
    // Over() goes on its way as it would without this. When the program
    // was started afresh only to show why an earlier start failed, shows
    // that box instead and gives 1.
    int Run(const std::function<int()>& program);
    // The start-up is done: failures are no longer its.
    void Over();
};
