#include "model/RawTextBuffer.h"

#include "model/Exception.h"
#include "model/TextMatch.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t LongestText = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t LongestLine = std::numeric_limits<std::uint32_t>::max() >> 1;

void CheckTextSize(std::size_t Size) {
    if (Size > LongestText)
        throw Exception("The options file is too large to edit");
}

} // namespace

void RawTextBuffer::AddSpan(std::size_t Offset, std::size_t Length) {
    if (Length > LongestLine)
        throw Exception("The options file holds a line too long to edit");
    CheckTextSize(Offset + Length);
    Spans.push_back({static_cast<std::uint32_t>(Offset), static_cast<std::uint32_t>(Length)});
}

namespace {

// How many CRs and LFs From to End holds.
void CountBreaks(const char* From, const char* End, std::size_t& Crs, std::size_t& Lfs) {
#if defined(__SSE2__)
    const __m128i Cr = _mm_set1_epi8('\r');
    const __m128i Lf = _mm_set1_epi8('\n');
    const __m128i Zero = _mm_setzero_si128();
    // A match is -1 in its byte, so subtracting counts it; the byte counts are summed up before they
    // overflow.
    while (End - From >= 16) {
        __m128i CrCounts = Zero, LfCounts = Zero;
        for (int Round = 0; Round < 255 && End - From >= 16; ++Round, From += 16) {
            const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From));
            CrCounts = _mm_sub_epi8(CrCounts, _mm_cmpeq_epi8(Bytes, Cr));
            LfCounts = _mm_sub_epi8(LfCounts, _mm_cmpeq_epi8(Bytes, Lf));
        }
        const __m128i CrSums = _mm_sad_epu8(CrCounts, Zero), LfSums = _mm_sad_epu8(LfCounts, Zero);
        Crs += static_cast<std::size_t>(_mm_cvtsi128_si32(CrSums) + _mm_extract_epi16(CrSums, 4));
        Lfs += static_cast<std::size_t>(_mm_cvtsi128_si32(LfSums) + _mm_extract_epi16(LfSums, 4));
    }
#endif
    for (; From < End; ++From) {
        Crs += *From == '\r';
        Lfs += *From == '\n';
    }
}

// How many lines a text is given room for at first. A short one is counted: it has at most as many lines
// as CRs or LFs, whichever are more, and one for a last line without a break. A long one is judged from
// a few samples spread over it, with an eighth more, rather than counted in a pass of its own; a text
// whose lines are shorter elsewhere gets more room as it goes.
std::size_t LinesToExpect(const char* Text, std::size_t Size) {
    constexpr std::size_t SampleSize = 4096, Samples = 8;
    if (Size <= SampleSize * Samples) {
        std::size_t Crs = 0, Lfs = 0;
        CountBreaks(Text, Text + Size, Crs, Lfs);
        return std::max(Crs, Lfs) + 1;
    }
    std::size_t Lines = 0;
    for (std::size_t S = 0; S < Samples; ++S) {
        const char* const From = Text + (Size - SampleSize) / (Samples - 1) * S;
        std::size_t Crs = 0, Lfs = 0;
        CountBreaks(From, From + SampleSize, Crs, Lfs);
        Lines += std::max(Crs, Lfs);
    }
    const double PerByte = static_cast<double>(Lines) / static_cast<double>(SampleSize * Samples);
    return static_cast<std::size_t>(PerByte * 1.125 * static_cast<double>(Size)) + 64;
}

} // namespace

// The spans are written through a pointer into room made beforehand, and the split's state is kept in
// locals, in one loop: a push_back per line, or a step made a call, would read and write it in memory at
// every line.
template <bool Checked> void RawTextBuffer::SplitLines() {
    const char* const Bytes = Text.data();
    const std::size_t Size = Text.size();
    Spans.resize(LinesToExpect(Bytes, Size));
    Span* Out = Spans.data();
    Span* Room = Out + Spans.size();
    std::uint32_t Start = 0;
    // Every CR, and every LF that no CR comes right before, ends a line; the skip is 1 when a CR LF ends
    // it. Text[Size] is the string's NUL.
    // Lengths need no check when no line can be too long, the text being short enough.
#define CORVALA_END_LINE(AtExpression, SkipExpression)                                                       \
    do {                                                                                                     \
        const std::uint32_t EndAt = (AtExpression);                                                          \
        if constexpr (Checked)                                                                               \
            if (EndAt - Start > LongestLine)                                                                 \
                throw Exception("The options file holds a line too long to edit");                           \
        *Out++ = {Start, EndAt - Start};                                                                     \
        Start = EndAt + 1 + static_cast<std::uint32_t>(SkipExpression);                                      \
    } while (false)
    // Room for at least Lines more spans.
    const auto MakeRoom = [&](std::size_t Lines) __attribute__((always_inline)) {
        if (static_cast<std::size_t>(Room - Out) < Lines) [[unlikely]] {
            const std::size_t Done = static_cast<std::size_t>(Out - Spans.data());
            Spans.resize(std::max(Done * 2, Done + Lines));
            Out = Spans.data() + Done;
            Room = Spans.data() + Spans.size();
        }
    };
    bool AnyCr = false;
    // The lines that hold the define directive, found from its "$" in the same blocks: Dollars are "$"
    // bytes of the block at From that lie in the line Line.
    DefineLines.clear();
    RuleLineList.clear();
    const auto Note =
        [](std::vector<std::uint32_t> & Lines, std::uint32_t Line) __attribute__((always_inline)) {
        if (Lines.empty() || Lines.back() != Line)
            Lines.push_back(Line);
    };
    const auto MarkDefines = [ this, Bytes, Size ](std::uint64_t Dollars, std::size_t From,
                                                   std::uint32_t Line) __attribute__((always_inline)) {
        for (; Dollars; Dollars &= Dollars - 1) {
            const std::size_t At = From + static_cast<std::size_t>(__builtin_ctzll(Dollars));
            if (Size - At >= Directive.size() &&
                std::memcmp(Bytes + At, Directive.data(), Directive.size()) == 0 &&
                (DefineLines.empty() || DefineLines.back() != Line))
                DefineLines.push_back(Line);
        }
    };
#if defined(__SSE2__)
    // Sixty-four bytes at a time, the last ones from a copy filled up with NULs: the work of a block that
    // is not a comparison is paid once for all four loads. A "$" counts where the directive's last byte
    // follows at its place, which the other directives ("$ifdef ", "$undef ", "$endif}") never have.
    const __m128i Cr = _mm_set1_epi8('\r');
    const __m128i Lf = _mm_set1_epi8('\n');
    const __m128i Dollar = _mm_set1_epi8('$');
    const __m128i DirectiveEnd = _mm_set1_epi8(Directive.back());
    const __m128i Dash = _mm_set1_epi8(Rule.front());
    std::uint64_t DashesBefore = 0; // of the block before, so that a rule may begin there
    constexpr std::size_t Reach =
        64 + Directive.size() - 1; // bytes a block's loads read, the next one's first among them
    std::uint64_t CrBefore = 0;    // the bytes before ended with a CR
    std::uint64_t CrsSeen = 0;
    char Last[Reach] = {};
    const auto Load = [](const char* At) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(At)); };
    const auto Bits = [](__m128i Q0, __m128i Q1, __m128i Q2, __m128i Q3) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(Q0)) |
                                          static_cast<unsigned>(_mm_movemask_epi8(Q1)) << 16) |
               static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(Q2)) |
                                          static_cast<unsigned>(_mm_movemask_epi8(Q3)) << 16)
                   << 32;
    };
    for (std::size_t From = 0; From < Size; From += 64) {
        const char* Block = Bytes + From;
        if (Size - From < Reach) [[unlikely]] {
            std::memset(Last, 0, sizeof Last);
            std::memcpy(Last, Block, Size - From);
            Block = Last;
        }
        const __m128i B0 = Load(Block), B1 = Load(Block + 16), B2 = Load(Block + 32), B3 = Load(Block + 48);
        const std::uint64_t CrMask = Bits(_mm_cmpeq_epi8(B0, Cr), _mm_cmpeq_epi8(B1, Cr),
                                          _mm_cmpeq_epi8(B2, Cr), _mm_cmpeq_epi8(B3, Cr));
        const std::uint64_t LfMask = Bits(_mm_cmpeq_epi8(B0, Lf), _mm_cmpeq_epi8(B1, Lf),
                                          _mm_cmpeq_epi8(B2, Lf), _mm_cmpeq_epi8(B3, Lf));
        CrsSeen |= CrMask;
        std::uint64_t Ends = CrMask | (LfMask & ~(CrMask << 1 | CrBefore));
        // The CRs that an LF follows, the next block's first byte included: their lines end two bytes on.
        const std::uint64_t Pairs =
            CrMask & (LfMask >> 1 | static_cast<std::uint64_t>(Block[64] == '\n') << 63);
        CrBefore = CrMask >> 63;
        MakeRoom(64);
        const auto DirectiveAt = [&](std::size_t At, __m128i Quarter) {
            return _mm_and_si128(_mm_cmpeq_epi8(Quarter, Dollar),
                                 _mm_cmpeq_epi8(Load(Block + At + Directive.size() - 1), DirectiveEnd));
        };
        const __m128i D0 = DirectiveAt(0, B0), D1 = DirectiveAt(16, B1), D2 = DirectiveAt(32, B2),
                      D3 = DirectiveAt(48, B3);
        const __m128i H0 = _mm_cmpeq_epi8(B0, Dash), H1 = _mm_cmpeq_epi8(B1, Dash),
                      H2 = _mm_cmpeq_epi8(B2, Dash), H3 = _mm_cmpeq_epi8(B3, Dash);
        // Most blocks hold neither, which one test tells.
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_or_si128(D0, D1), _mm_or_si128(D2, D3)),
                                           _mm_or_si128(_mm_or_si128(H0, H1), _mm_or_si128(H2, H3)))))
            [[unlikely]] {
            std::uint64_t Dollars = Bits(D0, D1, D2, D3);
            // A rule is marked at its last dash, in the line that holds all three.
            const std::uint64_t Dashes = Bits(H0, H1, H2, H3);
            std::uint64_t Rules =
                Dashes & (Dashes << 1 | DashesBefore >> 63) & (Dashes << 2 | DashesBefore >> 62);
            DashesBefore = Dashes;
            // Each line's marks are looked at before the line ends.
            for (; Ends; Ends &= Ends - 1) {
                const unsigned Bit = static_cast<unsigned>(__builtin_ctzll(Ends));
                const std::uint64_t Upto = (std::uint64_t{2} << Bit) - 1;
                if (const std::uint64_t Before = Dollars & Upto) {
                    MarkDefines(Before, From, static_cast<std::uint32_t>(Out - Spans.data()));
                    Dollars &= ~Before;
                }
                if (Rules & Upto) {
                    Note(RuleLineList, static_cast<std::uint32_t>(Out - Spans.data()));
                    Rules &= ~Upto;
                }
                CORVALA_END_LINE(static_cast<std::uint32_t>(From) + Bit, (Pairs >> Bit) & 1);
            }
            MarkDefines(Dollars, From, static_cast<std::uint32_t>(Out - Spans.data()));
            if (Rules)
                Note(RuleLineList, static_cast<std::uint32_t>(Out - Spans.data()));
        } else {
            DashesBefore = 0;
        }
        for (; Ends; Ends &= Ends - 1) {
            const unsigned Bit = static_cast<unsigned>(__builtin_ctzll(Ends));
            CORVALA_END_LINE(static_cast<std::uint32_t>(From) + Bit, (Pairs >> Bit) & 1);
        }
    }
    AnyCr = CrsSeen != 0;
#else
    for (std::uint32_t At = 0; At < Size; ++At)
        if (Bytes[At] == '$')
            MarkDefines(1, At, static_cast<std::uint32_t>(Out - Spans.data()));
        else if (Bytes[At] == '-' && Size - At >= Rule.size() && Bytes[At + 1] == '-' && Bytes[At + 2] == '-')
            Note(RuleLineList, static_cast<std::uint32_t>(Out - Spans.data()));
        else if (At >= Start && (Bytes[At] == '\r' || Bytes[At] == '\n')) {
            AnyCr |= Bytes[At] == '\r';
            MakeRoom(1);
            CORVALA_END_LINE(At, (Bytes[At] == '\r') & (Bytes[At + 1] == '\n'));
        }
#endif
#undef CORVALA_END_LINE
    const bool Broken = Start != 0 && Start == Size;
    if (Start < Size) {
        MakeRoom(1);
        if (Checked && Size - Start > LongestLine)
            throw Exception("The options file holds a line too long to edit");
        *Out++ = {Start, static_cast<std::uint32_t>(Size - Start)};
    }
    Spans.resize(static_cast<std::size_t>(Out - Spans.data()));
    NotedLinesKnown = true;
    EndsWithBreak = Broken;
    LfBreaks = Start != 0 && !AnyCr;
}

RawTextBuffer RawTextBuffer::FromBytes(std::string Bytes) {
    CheckTextSize(Bytes.size());
    RawTextBuffer Buffer;
    Buffer.Text = std::move(Bytes);
    // No line of a text that short can be too long.
    if (Buffer.Text.size() > LongestLine)
        Buffer.SplitLines<true>();
    else
        Buffer.SplitLines<false>();
    return Buffer;
}

RawTextBuffer RawTextBuffer::FromLines(const std::vector<std::string>& Lines, bool EndsWithBreak) {
    RawTextBuffer Buffer;
    for (const std::string& Line : Lines) {
        Buffer.AddSpan(Buffer.Text.size(), Line.size());
        Buffer.Text += Line;
    }
    Buffer.EndsWithBreak = EndsWithBreak;
    return Buffer;
}

void RawTextBuffer::SetLine(std::size_t Index, std::string Replacement) {
    // Otherwise the join would hold this change, which is not written.
    if (WrittenUnjoined)
        JoinWritten();
    Span& S = Spans.at(Index);
    NotedLinesKnown = false;
    if (Replacement.size() > LongestLine)
        throw Exception("The options file holds a line too long to edit");
    const bool Owned = S.Owned();
    S.LengthAndOwned = static_cast<std::uint32_t>(Replacement.size()) | Span::OwnedBit;
    if (Owned) {
        Replaced[S.Offset] = std::move(Replacement);
        return;
    }
    S.Offset = static_cast<std::uint32_t>(Replaced.size());
    Replaced.push_back(std::move(Replacement));
}

std::size_t RawTextBuffer::FirstLineWith(std::string_view Part, std::size_t From) const {
    if (Part.empty())
        return Spans.size();
    if (NotedLinesKnown && Part == Directive) {
        const auto Next = std::lower_bound(DefineLines.begin(), DefineLines.end(), From);
        return Next == DefineLines.end() ? Spans.size() : *Next;
    }
    if (NotedLinesKnown && Part.find(Rule) != std::string_view::npos) {
        for (auto Next = std::lower_bound(RuleLineList.begin(), RuleLineList.end(), From);
             Next != RuleLineList.end(); ++Next)
            if (ContainsText(Line(*Next), Part))
                return *Next;
        return Spans.size();
    }
    if (!Replaced.empty()) {
        for (; From < Spans.size(); ++From)
            if (ContainsText(Line(From), Part))
                break;
        return From;
    }
    // The lines lie in the text in order, with breaks or nothing between them: a match that starts in a
    // line and runs past its end is no match of that line, nor is any later one that starts there.
    const auto ByOffset = [](std::uint64_t Offset, const Span& S) { return Offset < S.Offset; };
    while (From < Spans.size()) {
        const std::size_t At = FindFrom(Text, Part, Spans[From].Offset);
        if (At == std::string::npos)
            return Spans.size();
        // The line is most often a few lines on: looked for in steps that double, then halved.
        std::size_t Step = 1;
        while (From + Step < Spans.size() && Spans[From + Step].Offset <= At)
            Step *= 2;
        const auto Low = Spans.begin() + static_cast<std::ptrdiff_t>(From + Step / 2);
        const auto High = Spans.begin() + static_cast<std::ptrdiff_t>(std::min(From + Step, Spans.size()));
        From = static_cast<std::size_t>(std::upper_bound(Low, High, At, ByOffset) - Spans.begin()) - 1;
        if (At + Part.size() <= Spans[From].Offset + Spans[From].Length())
            return From;
        ++From;
    }
    return Spans.size();
}

std::vector<std::string> RawTextBuffer::CopyLines() const {
    std::vector<std::string> Lines;
    Lines.reserve(Spans.size());
    for (std::size_t I = 0; I < Spans.size(); ++I)
        Lines.emplace_back(Line(I));
    return Lines;
}

std::size_t RawTextBuffer::WrittenSize() const {
    const std::size_t Break = LfBreaks ? 1 : 2;
    std::size_t Size = 0;
    for (const Span& S : Spans)
        Size += S.Length() + Break;
    if (!EndsWithBreak && !Spans.empty())
        Size -= Break;
    // What is written is loaded again in place of what was read.
    CheckTextSize(Size);
    return Size;
}

// Lines that follow each other in the loaded text with a break of the written kind between them are one
// piece, break and all.
template <class Put> void RawTextBuffer::EachPiece(Put&& Out) const {
    const std::string_view Break = LfBreaks ? "\n" : "\r\n";
    for (std::size_t I = 0; I < Spans.size();) {
        if (I > 0)
            Out(Break);
        const Span& First = Spans[I];
        std::size_t Length = First.Length();
        for (++I; !First.Owned() && I < Spans.size() && !Spans[I].Owned() &&
                  Spans[I].Offset == First.Offset + Length + Break.size();
             ++I)
            Length += Break.size() + Spans[I].Length();
        const char* From = First.Owned() ? Replaced[First.Offset].data() : Text.data() + First.Offset;
        Out(std::string_view(From, Length));
    }
    if (EndsWithBreak && !Spans.empty())
        Out(Break);
}

std::string RawTextBuffer::ToBytes() const {
    // Sized once and filled by copies.
    std::string Bytes(WrittenSize(), '\0');
    char* To = Bytes.data();
    EachPiece([&](std::string_view Piece) {
        std::memcpy(To, Piece.data(), Piece.size());
        To += Piece.size();
    });
    return Bytes;
}

std::vector<std::string_view> RawTextBuffer::Pieces() const {
    WrittenSize();
    std::vector<std::string_view> Result;
    EachPiece([&](std::string_view Piece) { Result.push_back(Piece); });
    return Result;
}

void RawTextBuffer::Rebase(std::string Bytes) const {
    const std::size_t Break = LfBreaks ? 1 : 2;
    std::uint32_t Offset = 0;
    for (Span& S : Spans) {
        S = {Offset, S.Length()};
        Offset += static_cast<std::uint32_t>(S.Length() + Break);
    }
    Replaced.clear();
    Text = std::move(Bytes);
    WrittenUnjoined = false;
    NotedLinesKnown = false;
}

void RawTextBuffer::JoinWritten() const {
    Rebase(ToBytes());
}

void RawTextBuffer::TakeWritten() {
    WrittenUnjoined = true;
}
