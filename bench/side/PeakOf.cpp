// Runs a program and prints its own peak resident size in KB:
//
//   PeakOf <program> [arguments...]
//
// The kernel counts into a process's peak the size of the process it was
// started from, whenever that one started it directly (its memory is the
// child's until the exec), so a benchmark that starts the measured program
// itself would see its own size in the figure. Started by the benchmark,
// this small program starts the measured one in turn, so the floor under
// the figure is this program's size, a few hundred KB. The measured
// program's output is thrown away; the exit status is its own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: PeakOf <program> [arguments...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage own{};
    if (pid < 0 || wait4(pid, &status, 0, &own) != pid) return 127;
    std::printf("%ld\n", own.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
