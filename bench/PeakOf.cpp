// Runs a program and writes its peak resident size in KiB to a file: PeakOf OUT PROGRAM ARGS...
// A child started by the benchmark itself would report at least the benchmark's own size, since the peak
// a process carries through exec includes the memory it had before; this launcher is small, and uses only
// the C library so that it stays smaller than the programs it measures.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const pid_t Child = ::fork();
    if (Child < 0)
        return 1;
    if (Child == 0) {
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    int Status = 0;
    rusage Usage{};
    if (::wait4(Child, &Status, 0, &Usage) != Child)
        return 1;
    std::FILE* Out = std::fopen(argv[1], "w");
    if (!Out)
        return 1;
    std::fprintf(Out, "%ld\n", Usage.ru_maxrss);
    const bool Written = std::fclose(Out) == 0;
    return Written && WIFEXITED(Status) ? WEXITSTATUS(Status) : 1;
}
