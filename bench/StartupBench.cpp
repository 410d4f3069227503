// Time from process start to the first painted window: the program over a generated file of 1, 100 and
// 1000 times the typical size, against a plain dialog with the same kinds of widgets and fixed text that
// shares none of the program's code. The program paints its frame before it reads the file, so it is
// timed twice: to that first paint, and to the first paint with the file's rows (the dialog has its rows
// at once). The two are run by turns, so that both meet the same load on a
// shared machine; the ratio is of the medians. Needs a display; bench/startup.sh provides one.
#include "Spawn.h"
#include "generator/OptionsGenerator.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

std::string Folder;
std::filesystem::path Work;
std::map<int, double> Ratios;
std::map<int, double> RowsRatios;

// A settings folder whose remembered file is a generated one of Scale; the environment that points there.
std::string ConfigFor(int Scale) {
    const std::filesystem::path Dir = Work / ("x" + std::to_string(Scale));
    if (!std::filesystem::exists(Dir)) {
        std::filesystem::create_directories(Dir / "config/Tarnwick/CorvalaGui");
        std::ofstream(Dir / "CorvalaOptions.inc", std::ios::binary) << GenerateOptionsFile(Scale);
        std::ofstream(Dir / "config/Tarnwick/CorvalaGui/options.ini")
            << "[General]\npath=" << (Dir / "CorvalaOptions.inc").string() << "\n";
    }
    return "XDG_CONFIG_HOME=" + (Dir / "config").string();
}

void Startup(benchmark::State& State) {
    const int Scale = static_cast<int>(State.range(0));
    const std::vector<std::string> Env{ConfigFor(Scale)};
    if (const std::optional<double> Ratio = RatioByTurns(
            State, "window", [&] { return Spawn({Folder + "/StartupWindow"}, Env, true); }, "plain",
            [&] { return Spawn({Folder + "/StartupPlainDialog"}, Env, true); }))
        Ratios[Scale] = *Ratio;
}

void StartupRows(benchmark::State& State) {
    const int Scale = static_cast<int>(State.range(0));
    const std::vector<std::string> Env{ConfigFor(Scale)};
    if (const std::optional<double> Ratio = RatioByTurns(
            State, "rows",
            [&] {
                return Spawn({Folder + "/StartupWindow", "--rows"}, Env, true);
            },
            "plain", [&] { return Spawn({Folder + "/StartupPlainDialog"}, Env, true); }))
        RowsRatios[Scale] = *Ratio;
}

} // namespace

BENCHMARK(Startup)->Arg(1)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(21)->Unit(
    benchmark::kMillisecond);
BENCHMARK(StartupRows)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const std::string Self = argv[0];
    Folder = Self.substr(0, Self.find_last_of('/'));
    char Pattern[] = "/tmp/corvala-startup-XXXXXX";
    Work = ::mkdtemp(Pattern);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Work);
    std::printf("ratios: start1x/plain=%.2f start100x/plain=%.2f start1000x/plain=%.2f rows1x/plain=%.2f "
                "rows100x/plain=%.2f rows1000x/plain=%.2f\n",
                Ratios[1], Ratios[100], Ratios[1000], RowsRatios[1], RowsRatios[100], RowsRatios[1000]);
}
