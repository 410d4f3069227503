// Time from process start to the first painted window: the program against a plain dialog with the same
// widgets. Needs a display; bench/startup.sh provides one.
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string Folder;

// Starts Program and waits for its "shown" line; the seconds that took.
double TimeToShown(const std::string& Program) {
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return -1;
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
    char* Argv[] = {const_cast<char*>(Program.c_str()), nullptr};
    const auto Start = std::chrono::steady_clock::now();
    pid_t Child = 0;
    const int Spawned = posix_spawn(&Child, Program.c_str(), &Actions, nullptr, Argv, environ);
    posix_spawn_file_actions_destroy(&Actions);
    close(Pipe[1]);
    char Line[16] = {};
    const bool Shown = Spawned == 0 && read(Pipe[0], Line, sizeof Line) > 0;
    const auto End = std::chrono::steady_clock::now();
    close(Pipe[0]);
    if (Spawned == 0)
        waitpid(Child, nullptr, 0);
    return Shown ? std::chrono::duration<double>(End - Start).count() : -1;
}

void Startup(benchmark::State& State, const char* Name) {
    const std::string Program = Folder + "/" + Name;
    for (auto _ : State) {
        const double Seconds = TimeToShown(Program);
        if (Seconds < 0) {
            State.SkipWithError("the program did not show its window");
            return;
        }
        State.SetIterationTime(Seconds);
    }
}

} // namespace

BENCHMARK_CAPTURE(Startup, PlainDialog, "StartupPlainDialog")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Startup, Window, "StartupWindow")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const std::string Self = argv[0];
    Folder = Self.substr(0, Self.find_last_of('/'));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
