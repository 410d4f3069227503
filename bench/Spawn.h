#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

// A child process run for its time: the seconds from its start to its first line on standard output
// (Shown) or to its exit. Not its memory: a child of the benchmark carries the benchmark's size as its peak
// (bench/PeakOf.cpp measures that).
struct SpawnResult {
    double Seconds = -1; // negative: it did not start, show or exit cleanly
};

// Runs Argv with Environment added to this process's own ("NAME=value" each); standard output goes to a
// pipe that is read for one line when UntilShown; otherwise it and standard error go to /dev/null and the
// process must exit with 0.
SpawnResult Spawn(const std::vector<std::string>& Argv, const std::vector<std::string>& Environment,
                  bool UntilShown);

double Median(std::vector<double> Values);

// Measured and Floor run by turns, each iteration timed as Measured's run; which goes first changes every
// time, so that neither always follows the other's warm-up. The medians go into the benchmark's counters
// as "<MeasuredName>_ms" and "<FloorName>_ms", with their "ratio", which is returned. Nothing, with the
// benchmark skipped, when a run fails.
std::optional<double> RatioByTurns(benchmark::State& State, const std::string& MeasuredName,
                                   const std::function<SpawnResult()>& Measured, const std::string& FloorName,
                                   const std::function<SpawnResult()>& Floor);
