/*
 * Starts a program, times it to its first output or its exit, and compares two programs over
 * alternating runs. A failed run travels as negative Seconds, which RatioByTurns turns into a
 * skipped benchmark. Every started child is waited for before the next starts, so runs do not
 * overlap.
 */
#include "Spawn.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

SpawnResult Spawn(const std::vector<std::string>& Argv, const std::vector<std::string>& Environment,
                  bool UntilShown) {
    std::vector<std::string> Env(Environment);
    for (char** E = environ; *E; ++E)
        if (std::none_of(Environment.begin(), Environment.end(), [&](const std::string& Own) {
                // Compares up to and including the '=', so "PATH=/x" replaces PATH but not PATHS.
                // An entry must contain '=': without one the length wraps to 0 and every inherited
                // variable matches.
                return std::strncmp(*E, Own.c_str(), Own.find('=') + 1) == 0;
            }))
            Env.emplace_back(*E);
    // These point into Argv and Env, which must stay unchanged until posix_spawn returns.
    std::vector<char*> Args, Envp;
    for (const std::string& A : Argv)
        Args.push_back(const_cast<char*>(A.c_str()));
    Args.push_back(nullptr);
    for (const std::string& E : Env)
        Envp.push_back(const_cast<char*>(E.c_str()));
    Envp.push_back(nullptr);

    int Pipe[2] = {-1, -1};
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    if (UntilShown) {
        if (pipe(Pipe) != 0)
            return {};
        posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
    } else {
        posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const auto Start = std::chrono::steady_clock::now();
    pid_t Child = 0;
    // Args[0] is used as a path, without a search through PATH.
    const int Spawned = posix_spawn(&Child, Args[0], &Actions, nullptr, Args.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);
    bool Ok = Spawned == 0;
    if (UntilShown) {
        // While this end stayed open, a child that exits without printing would leave the read
        // below waiting forever.
        close(Pipe[1]);
        char Line[16] = {};
        Ok = Ok && read(Pipe[0], Line, sizeof Line) > 0;
    }
    auto End = std::chrono::steady_clock::now();
    if (UntilShown)
        close(Pipe[0]);
    SpawnResult Result;
    if (Spawned != 0)
        return Result;
    int Status = 0;
    // Also waits in the shown case, so that child must end by itself; its exit status is not
    // checked.
    waitpid(Child, &Status, 0);
    if (!UntilShown) {
        End = std::chrono::steady_clock::now();
        Ok = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    }
    if (Ok)
        Result.Seconds = std::chrono::duration<double>(End - Start).count();
    return Result;
}

// Sorts its own copy. 4, 1, 3, 2 gives 2.5; no values give 0.
double Median(std::vector<double> Values) {
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const std::size_t Mid = Values.size() / 2;
    return Values.size() % 2 ? Values[Mid] : (Values[Mid - 1] + Values[Mid]) / 2;
}

std::optional<double> RatioByTurns(benchmark::State& State, const std::string& MeasuredName,
                                   const std::function<SpawnResult()>& Measured, const std::string& FloorName,
                                   const std::function<SpawnResult()>& Floor) {
    std::vector<double> MeasuredTimes, FloorTimes;
    bool FloorFirst = true;
    for (auto _ : State) {
        SpawnResult M, F;
        if (FloorFirst)
            F = Floor();
        M = Measured();
        if (!FloorFirst)
            F = Floor();
        FloorFirst = !FloorFirst;
        if (M.Seconds < 0 || F.Seconds < 0) {
            State.SkipWithError("a program did not run to its end");
            return std::nullopt;
        }
        MeasuredTimes.push_back(M.Seconds);
        FloorTimes.push_back(F.Seconds);
        // Takes effect only for benchmarks registered with UseManualTime.
        State.SetIterationTime(M.Seconds);
    }
    const double M = Median(MeasuredTimes), F = Median(FloorTimes);
    State.counters[MeasuredName + "_ms"] = M * 1000;
    State.counters[FloorName + "_ms"] = F * 1000;
    // A ratio of medians, not a median of ratios: 30 ms against 20 ms gives 1.5.
    State.counters["ratio"] = M / F;
    return M / F;
}
