/*
 * Times the option pipeline, the window and the command line tool inside one process over
 * generated files, then prints ratios between the results. The window and tool benchmarks each
 * build a fixture that writes a temporary folder and points XDG_CONFIG_HOME at it; as that
 * variable belongs to the whole process, one fixture lives at a time. The fixture stays outside
 * the timed loop, so its files carry over from one iteration to the next. main creates the
 * QApplication before anything runs, and its reporter collects the times that the last line
 * divides.
 */
#include "app/Find.h"
#include "app/MainForm.h"
#include "cli/OptionsCli.h"
#include "generator/OptionsGenerator.h"
#include "model/Description.h"
#include "model/GroupScan.h"
#include "model/OptionState.h"
#include "model/OptionsManager.h"
#include "model/RawTextBuffer.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

// Each scale is generated on its first request and kept. References into a std::map survive later
// insertions, so a caller may hold the result while other scales are added.
const std::string& GeneratedFile(int Scale) {
    static std::map<int, std::string> Files;
    auto& File = Files[Scale];
    if (File.empty())
        File = GenerateOptionsFile(Scale);
    return File;
}

// One iteration parses the bytes, registers the options, reads every state and description, flips
// every option and turns the buffer back into bytes.
void Pipeline(benchmark::State& State, bool Indexed) {
    const std::string& Bytes = GeneratedFile(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        RawTextBuffer Buffer = RawTextBuffer::FromBytes(Bytes);
        TOptionsManager Manager;
        WalkOptionGroups(Buffer, DefaultGroupNames(), DefaultGroupDelimiter, Manager);
        // Built inside the timed loop, so the indexed variant pays for its index too; the other
        // variant gets an empty one that Find never consults.
        const DefineLineIndex Index = Indexed ? DefineLineIndex(Buffer) : DefineLineIndex();
        // Called three times per option: for the state, the description and the flip. Without the
        // index that is three calls of FindDefineLine.
        const auto Find = [&](const RegisteredOption& E) {
            return Indexed ? Index.Find(E.Name, E.IsNested()) : FindDefineLine(Buffer, E.Name, E.IsNested());
        };
        std::size_t Enabled = 0;
        std::size_t DescriptionBytes = 0;
        for (const auto& Group : Manager.Groups())
            for (const RegisteredOption& Entry : Group->Options()) {
                Enabled += IsOptionEnabledAt(Buffer, Find(Entry));
                DescriptionBytes += DescriptionAt(Buffer, Find(Entry), Entry.IsNested()).size();
            }
        // A second pass, so that the reads above see the file as loaded. The index is not rebuilt
        // between flips, which relies on a flip leaving the other options at their line numbers.
        for (const auto& Group : Manager.Groups())
            for (const RegisteredOption& Entry : Group->Options()) {
                const int Line = Find(Entry);
                SetOptionStateAt(Buffer, Line, !IsOptionEnabledAt(Buffer, Line), Entry.IsNested());
            }
        std::string Out = Buffer.ToBytes();
        // Without a visible use of the results the optimiser could drop the work that made them.
        benchmark::DoNotOptimize(Out.data());
        benchmark::DoNotOptimize(Enabled + DescriptionBytes);
    }
    // Counts input bytes only: 10 iterations over a 2000-byte file report 20000.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes.size()));
}

void BM_Pipeline(benchmark::State& State) {
    Pipeline(State, true);
}
void BM_PipelineWithoutIndex(benchmark::State& State) {
    Pipeline(State, false);
}

// Bytes in, lines, bytes out: what any pipeline has to pay.
void BM_Floor(benchmark::State& State) {
    const std::string& Bytes = GeneratedFile(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        std::string Out = RawTextBuffer::FromBytes(Bytes).ToBytes();
        benchmark::DoNotOptimize(Out.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes.size()));
}

// Says yes and OK to everything, silently.
class QuietDialogs : public Dialogs {
public:
    void Information(QWidget*, const QString&) override {}
    bool WarningYesNo(QWidget*, const QString&, bool) override { return true; }
    // Text goes to standard error, so an error leaves a trace without a box that waits for a
    // click.
    void ErrorMessage(QWidget*, const QString& Text) override {
        std::fprintf(stderr, "%s\n", qPrintable(Text));
    }
    void ApplicationErrorBox(QWidget*, const QString& Text) override {
        std::fprintf(stderr, "%s\n", qPrintable(Text));
    }
    // The one question not answered with yes: no file is chosen.
    std::optional<QString> OpenFile(QWidget*, const OpenDialogSettings&) override { return std::nullopt; }
};

// A window over a generated file in a folder of its own, with its own settings folder.
class WindowOnFile {
public:
    // The delegated constructor has written the files and set the dialogs by the time Open runs.
    explicit WindowOnFile(int Scale) : WindowOnFile(GeneratedFile(Scale), "") { Open(); }
    // Files written, no window yet.
    WindowOnFile(const std::string& OptionsFile, const std::string& Settings) {
        // mkdtemp replaces the X's in place, so this has to be a writable array.
        char Pattern[] = "/tmp/corvala-bench-XXXXXX";
        Folder = ::mkdtemp(Pattern);
        ::setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        OptionsPath = (Folder / "CorvalaOptions.inc").string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a window reads it.
        std::ofstream(OptionsPath, std::ios::binary) << OptionsFile;
        std::filesystem::create_directories(Folder / "config/Tarnwick/CorvalaGui");
        // Settings come first and path follows under its own section header. Settings that are not
        // empty must end with a line break, or the header would join their last line.
        std::ofstream(Folder / "config/Tarnwick/CorvalaGui/options.ini")
            << Settings << "[General]\npath=" << OptionsPath << "\n";
        SetAppDialogs(&Dialogs);
    }
    // The window reads its file once it has painted itself: what is measured starts from there.
    void Open() {
        // The new window is built before the assignment destroys an old one; a caller that wants
        // only one at a time resets Window first.
        Window = std::make_unique<TfrmMain>();
        Window->show();
        QApplication::processEvents();
        // Sleeps until an event arrives rather than spinning while the file is read.
        while (Window->IsStarting())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ~WindowOnFile() {
        // Members are destroyed in reverse order, which would end Dialogs before Window. The
        // explicit reset ends the window while its dialogs and folder still exist.
        Window.reset();
        SetAppDialogs(nullptr);
        std::filesystem::remove_all(Folder);
    }

    std::unique_ptr<TfrmMain> Window;

private:
    QuietDialogs Dialogs;
    std::filesystem::path Folder;
    std::string OptionsPath;
};

void BM_Reload(benchmark::State& State) {
    WindowOnFile On(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        // Clearing is timed along with the load, and makes each pass build its pages from none.
        On.Window->ClearOptionPages();
        On.Window->ReloadOptions();
        QApplication::processEvents(); // the one repaint
    }
}

void BM_Save(benchmark::State& State) {
    WindowOnFile On(static_cast<int>(State.range(0)));
    for (auto _ : State)
        On.Window->SaveOptionsFile();
}

// The command line tool in this process, over a generated file in a folder of its own, with no
// settings file, so the default groups apply.
class CliOnFile {
public:
    explicit CliOnFile(int Scale) {
        char Pattern[] = "/tmp/corvala-bench-XXXXXX";
        Folder = ::mkdtemp(Pattern);
        ::setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        Path = (Folder / "CorvalaOptions.inc").string();
        std::ofstream(Path, std::ios::binary) << GeneratedFile(Scale);
        TOptionsManager Manager;
        WalkOptionGroups(RawTextBuffer::FromBytes(GeneratedFile(Scale)), DefaultGroupNames(),
                         DefaultGroupDelimiter, Manager);
        // front() needs a first group with at least one option in it. The name is copied, since
        // Manager ends with this constructor.
        FirstOption = Manager.Groups().front()->Options().front().Name;
    }
    ~CliOnFile() { std::filesystem::remove_all(Folder); }

    // True when the tool returns 0. Its output is collected in memory, so no terminal is timed;
    // the error text is dropped.
    bool Run(const std::vector<std::string>& Args) {
        std::ostringstream Out, Err;
        const int Status = RunOptionsCli(Args, Out, Err);
        benchmark::DoNotOptimize(Out.str().size());
        return Status == 0;
    }

    std::string Path;
    std::string FirstOption;

private:
    std::filesystem::path Folder;
};

void BM_CliList(benchmark::State& State) {
    CliOnFile On(static_cast<int>(State.range(0)));
    for (auto _ : State)
        if (!On.Run({"list", On.Path}))
            State.SkipWithError("list failed");
}

// Each run switches the first option the other way, so that each one saves.
void BM_CliSet(benchmark::State& State) {
    CliOnFile On(static_cast<int>(State.range(0)));
    bool Enable = false;
    for (auto _ : State) {
        // The file keeps its state between runs, so the request has to alternate: on, off, on.
        Enable = !Enable;
        if (!On.Run({"set", On.Path, On.FirstOption + (Enable ? "=on" : "=off")}))
            State.SkipWithError("set failed");
    }
}

// Start-up and Load with one page per group, for thousands of groups.
void BM_StartManyGroups(benchmark::State& State) {
    const ManyGroups Files = GenerateManyGroups(static_cast<int>(State.range(0)));
    WindowOnFile On(Files.OptionsFile, Files.SettingsFile);
    for (auto _ : State) {
        On.Open();
        // One page more than there are groups: 1000 groups must give 1001 pages.
        if (On.Window->Inside().Pages->count() != State.range(0) + 1)
            State.SkipWithError("the groups did not all get a page");
        // Taking the window down is not part of a start, so the clock stands still for it.
        State.PauseTiming();
        On.Window.reset();
        State.ResumeTiming();
    }
}

void BM_ReloadManyGroups(benchmark::State& State) {
    const ManyGroups Files = GenerateManyGroups(static_cast<int>(State.range(0)));
    WindowOnFile On(Files.OptionsFile, Files.SettingsFile);
    On.Open();
    for (auto _ : State) {
        On.Window->ClearOptionPages();
        On.Window->ReloadOptions();
        QApplication::processEvents();
    }
}

// The first search after a load, for a row on the last page.
void BM_FindManyGroups(benchmark::State& State) {
    const int Groups = static_cast<int>(State.range(0));
    const ManyGroups Files = GenerateManyGroups(Groups);
    WindowOnFile On(Files.OptionsFile, Files.SettingsFile);
    On.Open();
    // Groups count from 0, so 1000 groups search for "Setting999Too". The text is set once and has
    // to survive the reloads below.
    On.Window->Inside().Find->Inside().Field->setText(QString("Setting%1Too").arg(Groups - 1));
    for (auto _ : State) {
        // Reloading untimed before each search makes every search the first after a load.
        State.PauseTiming();
        On.Window->ClearOptionPages();
        On.Window->ReloadOptions();
        State.ResumeTiming();
        On.Window->FindFirst();
        // With 1000 groups the pages run from 0 to 1000, so the last group's page has index 1000,
        // not 999.
        if (On.Window->Inside().Pages->currentIndex() != Groups)
            State.SkipWithError("the match was not shown");
    }
}

// Qt's own tab bar alone, tabs added hidden as the window adds them: the floor of any window built on it.
void BM_TabBarInsertHidden(benchmark::State& State) {
    for (auto _ : State) {
        QTabBar Bar;
        for (int Tab = 0; Tab < State.range(0); ++Tab)
            Bar.setTabVisible(Bar.addTab(QString("Group %1 Options").arg(Tab)), false);
        benchmark::DoNotOptimize(Bar.count());
    }
}

// The scales 10 and 100 are looked up by name in main; changing them here turns those ratios into
// 0.00.
BENCHMARK(BM_Pipeline)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineWithoutIndex)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliList)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliSet)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
// A fixed single iteration: the reported time is one start, not an average over many.
BENCHMARK(BM_StartManyGroups)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReloadManyGroups)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindManyGroups)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TabBarInsertHidden)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Prints the usual table and keeps the median of each benchmark for the ratios line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& R : Runs) {
            // With five repetitions the five single runs are passed over and only their median is
            // kept. The key is the run name without the aggregate's suffix, such as
            // BM_Pipeline/100.
            const bool Median = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
            // Without repetitions there is no median: the single run stands in for it.
            if (Median || (R.run_type == Run::RT_Iteration && R.repetitions <= 1))
                Medians[R.run_name.str()] = R.GetAdjustedRealTime();
        }
    }
    // 120 ms over 40 ms gives 3. A name that did not run, or a zero divisor, gives 0. The times
    // are in each benchmark's own unit, so A and B must share one.
    double Ratio(const std::string& A, const std::string& B) const {
        const auto X = Medians.find(A), Y = Medians.find(B);
        return X == Medians.end() || Y == Medians.end() || Y->second == 0 ? 0.0 : X->second / Y->second;
    }
    std::map<std::string, double> Medians;
};

} // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform when constructed. A value already set
    // wins, so the benchmarks can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    // Qt has taken its own arguments out of argv by now; this takes the benchmark library's.
    benchmark::Initialize(&argc, argv);
    RatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    std::printf(
        "ratios: pipeline100/floor100=%.2f growth100/10=%.2f reload100/reload10=%.2f save100/save10=%.2f\n",
        Reporter.Ratio("BM_Pipeline/100", "BM_Floor/100"),
        Reporter.Ratio("BM_Pipeline/100", "BM_Pipeline/10"), Reporter.Ratio("BM_Reload/100", "BM_Reload/10"),
        Reporter.Ratio("BM_Save/100", "BM_Save/10"));
    benchmark::Shutdown();
    return 0;
}
