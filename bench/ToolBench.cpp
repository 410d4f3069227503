// The command line tool as a process against the least any program pays for the same result: set against
// a copy for the backup and a replacement with the same syncs (SetFloor), get against grep -m1 finding the
// option's define line. Each pair runs by turns; the ratio is of the medians. The memory of set is the
// peak resident size it adds for a file of 100 times the typical size over one of the typical size.
#include "Spawn.h"
#include "generator/OptionsGenerator.h"
#include "model/GroupScan.h"
#include "model/OptionsManager.h"
#include "model/RawTextBuffer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

std::filesystem::path Work;
std::map<std::string, double> Ratios;

struct Sample {
    std::string Path;
    std::string First; // the first option of the first group
    std::string Last;  // the last option of the last group: grep has to read up to it as the tool does
    std::uintmax_t Size = 0;
};

const Sample& SampleOf(int Scale) {
    static std::map<int, Sample> Samples;
    Sample& S = Samples[Scale];
    if (S.Path.empty()) {
        const std::filesystem::path Dir = Work / ("x" + std::to_string(Scale));
        std::filesystem::create_directories(Dir / "config");
        S.Path = (Dir / "CorvalaOptions.inc").string();
        const std::string Bytes = GenerateOptionsFile(Scale);
        std::ofstream(S.Path, std::ios::binary) << Bytes;
        S.Size = Bytes.size();
        TOptionsManager Manager;
        WalkOptionGroups(RawTextBuffer::FromBytes(Bytes), DefaultGroupNames(), DefaultGroupDelimiter,
                         Manager);
        S.First = Manager.Groups().front()->Options().front().Name;
        S.Last = Manager.Groups().back()->Options().back().Name;
    }
    return S;
}

// No settings file: the default groups apply.
std::vector<std::string> ToolEnvironment() {
    return {"XDG_CONFIG_HOME=" + (Work / "config").string()};
}

SpawnResult Set(const Sample& S, bool Enable) {
    return Spawn({CORVALA_CLI, "set", S.Path, S.First + (Enable ? "=on" : "=off")}, ToolEnvironment(), false);
}

// Runs Tool and Floor by turns; the ratio of their medians.
void Compare(benchmark::State& State, const std::string& Name, const std::function<SpawnResult()>& RunTool,
             const std::function<SpawnResult()>& RunFloor) {
    if (const std::optional<double> Ratio = RatioByTurns(State, "tool", RunTool, "floor", RunFloor))
        Ratios[Name] = *Ratio;
}

void ToolSet(benchmark::State& State) {
    const Sample& S = SampleOf(static_cast<int>(State.range(0)));
    bool Enable = false;
    Compare(
        State, "set" + std::to_string(State.range(0)),
        [&] {
            Enable = !Enable;
            return Set(S, Enable);
        },
        [&] {
            return Spawn({SET_FLOOR, S.Path}, {}, false);
        });
}

void ToolGet(benchmark::State& State) {
    const Sample& S = SampleOf(static_cast<int>(State.range(0)));
    Compare(
        State, "get" + std::to_string(State.range(0)),
        [&] {
            return Spawn({CORVALA_CLI, "get", S.Path, S.Last}, ToolEnvironment(), false);
        },
        [&] {
            return Spawn({"/usr/bin/grep", "-m1", "-F", "define " + S.Last + "}", S.Path}, {}, false);
        });
}

// The peak resident size of one set, in KiB, or a negative number when it failed. Started through PeakOf,
// since a child of this process would carry this process's own size as its peak.
long SetPeakKib(const Sample& S, bool Enable) {
    const std::string Out = (Work / "peak").string();
    const SpawnResult Run =
        Spawn({PEAK_OF, Out, CORVALA_CLI, "set", S.Path, S.First + (Enable ? "=on" : "=off")},
              ToolEnvironment(), false);
    long Kib = -1;
    if (std::ifstream In(Out); Run.Seconds < 0 || !(In >> Kib))
        return -1;
    return Kib;
}

// Bytes of peak memory that set adds per byte of file, from the typical size to 100 times that.
void ToolSetMemory(benchmark::State& State) {
    const Sample &Small = SampleOf(1), &Large = SampleOf(100);
    std::vector<double> PerByte;
    bool Enable = false;
    for (auto _ : State) {
        Enable = !Enable;
        const long A = SetPeakKib(Small, Enable), B = SetPeakKib(Large, Enable);
        if (A < 0 || B < 0) {
            State.SkipWithError("set failed");
            return;
        }
        PerByte.push_back(static_cast<double>(B - A) * 1024 / static_cast<double>(Large.Size - Small.Size));
    }
    State.counters["bytes_per_byte"] = Median(PerByte);
    Ratios["setmem"] = Median(PerByte);
}

} // namespace

BENCHMARK(ToolSet)->Arg(100)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(ToolGet)->Arg(100)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(ToolSetMemory)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    char Pattern[] = "/tmp/corvala-tool-XXXXXX";
    Work = ::mkdtemp(Pattern);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Work);
    std::printf("ratios: set100/floor100=%.2f get100/grep100=%.2f setmem100/byte=%.2f\n", Ratios["set100"],
                Ratios["get100"], Ratios["setmem"]);
}
