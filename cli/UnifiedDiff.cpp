#include "cli/UnifiedDiff.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Each line keeps its line break, so that a last line without one differs from the same line with one.
std::vector<std::string_view> Lines(const std::string& Text) {
    std::vector<std::string_view> Result;
    std::size_t Start = 0;
    while (Start < Text.size()) {
        const std::size_t End = Text.find('\n', Start);
        const std::size_t Next = End == std::string::npos ? Text.size() : End + 1;
        Result.emplace_back(Text.data() + Start, Next - Start);
        Start = Next;
    }
    return Result;
}

enum class Edit { Same, Removed, Added };

struct Step {
    Edit Kind;
    std::size_t Old, New; // line indexes before the step
};

// Beyond this many edits the lines are shown as removed and added whole: a diff still, and the trace of
// the search stays small.
constexpr int MostEdits = 2000;

std::size_t Index(int I) {
    return static_cast<std::size_t>(I);
}

// The shortest edit script from A to B (Myers), as steps from the start.
std::vector<Step> ShortestEdit(const std::vector<int>& A, const std::vector<int>& B) {
    const int N = static_cast<int>(A.size()), M = static_cast<int>(B.size());
    const int Most = std::min(N + M, MostEdits);
    // Trace[D][K + D]: how far along A the furthest path with D edits on diagonal K got.
    std::vector<std::vector<int>> Trace;
    int Found = -1;
    for (int D = 0; D <= Most && Found < 0; ++D) {
        std::vector<int> Furthest(Index(2 * D + 1));
        const auto Before = [&](int K) { return Trace.back()[Index(K + D - 1)]; };
        for (int K = -D; K <= D; K += 2) {
            int X = 0;
            if (D > 0)
                X = K == -D || (K != D && Before(K - 1) < Before(K + 1)) ? Before(K + 1) : Before(K - 1) + 1;
            int Y = X - K;
            while (X < N && Y < M && A[Index(X)] == B[Index(Y)])
                ++X, ++Y;
            Furthest[Index(K + D)] = X;
            if (X >= N && Y >= M)
                Found = D;
        }
        Trace.push_back(std::move(Furthest));
    }
    std::vector<Step> Steps;
    if (Found < 0) {
        for (int I = 0; I < N; ++I)
            Steps.push_back({Edit::Removed, Index(I), 0});
        for (int J = 0; J < M; ++J)
            Steps.push_back({Edit::Added, Index(N), Index(J)});
        return Steps;
    }
    int X = N, Y = M;
    for (int D = Found; D > 0; --D) {
        const auto At = [&](int K) { return Trace[Index(D - 1)][Index(K + D - 1)]; };
        const int K = X - Y;
        const bool Down = K == -D || (K != D && At(K - 1) < At(K + 1));
        const int PreviousK = Down ? K + 1 : K - 1;
        const int PreviousX = At(PreviousK), PreviousY = PreviousX - PreviousK;
        const int EditEndX = Down ? PreviousX : PreviousX + 1;
        while (X > EditEndX) {
            --X, --Y;
            Steps.push_back({Edit::Same, Index(X), Index(Y)});
        }
        Steps.push_back({Down ? Edit::Added : Edit::Removed, Index(PreviousX), Index(PreviousY)});
        X = PreviousX, Y = PreviousY;
    }
    while (X > 0) {
        --X, --Y;
        Steps.push_back({Edit::Same, Index(X), Index(Y)});
    }
    std::reverse(Steps.begin(), Steps.end());
    return Steps;
}

std::string Range(std::size_t Start, std::size_t Count) {
    if (Count == 0)
        return std::to_string(Start) + ",0";
    return Count == 1 ? std::to_string(Start + 1) : std::to_string(Start + 1) + "," + std::to_string(Count);
}

void AddLine(std::string& Diff, char Mark, std::string_view Line) {
    Diff += Mark;
    if (!Line.empty() && Line.back() == '\n')
        (Diff += Line.substr(0, Line.size() - 1)) += '\n';
    else
        (Diff += Line) += "\n\\ No newline at end of file\n";
}

constexpr std::size_t Context = 3;

} // namespace

std::string UnifiedDiff(const std::string& Old, const std::string& New, const std::string& OldName,
                        const std::string& NewName) {
    const std::vector<std::string_view> OldLines = Lines(Old), NewLines = Lines(New);
    // Lines compared as numbers, the same number for the same bytes.
    std::unordered_map<std::string_view, int> Numbers;
    const auto Numbered = [&](const std::vector<std::string_view>& Text) {
        std::vector<int> Result;
        for (const std::string_view Line : Text)
            Result.push_back(Numbers.try_emplace(Line, static_cast<int>(Numbers.size())).first->second);
        return Result;
    };
    const std::vector<int> A = Numbered(OldLines);
    const std::vector<int> B = Numbered(NewLines);
    const std::vector<Step> Steps = ShortestEdit(A, B);

    std::string Diff;
    std::size_t I = 0;
    while (true) {
        while (I < Steps.size() && Steps[I].Kind == Edit::Same)
            ++I;
        if (I == Steps.size())
            break;
        // A hunk runs from the change's context to the last change within twice the context of the one
        // before it.
        const std::size_t First = I >= Context ? I - Context : 0;
        std::size_t Last = I;
        for (std::size_t J = I; J < Steps.size() && J <= Last + 2 * Context + 1; ++J)
            if (Steps[J].Kind != Edit::Same)
                Last = J;
        const std::size_t End = std::min(Steps.size(), Last + Context + 1);
        std::size_t OldCount = 0, NewCount = 0;
        for (std::size_t J = First; J < End; ++J) {
            OldCount += Steps[J].Kind != Edit::Added;
            NewCount += Steps[J].Kind != Edit::Removed;
        }
        if (Diff.empty())
            Diff = "--- " + OldName + "\n+++ " + NewName + "\n";
        Diff +=
            "@@ -" + Range(Steps[First].Old, OldCount) + " +" + Range(Steps[First].New, NewCount) + " @@\n";
        for (std::size_t J = First; J < End; ++J) {
            const Step& S = Steps[J];
            if (S.Kind == Edit::Added)
                AddLine(Diff, '+', NewLines[S.New]);
            else
                AddLine(Diff, S.Kind == Edit::Same ? ' ' : '-', OldLines[S.Old]);
        }
        I = End;
    }
    return Diff;
}
