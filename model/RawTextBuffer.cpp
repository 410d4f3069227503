#include "model/RawTextBuffer.h"

#include "model/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void RawTextBuffer::AddSpan(std::size_t Offset, std::size_t Length) {
    if (Length > std::numeric_limits<std::uint32_t>::max())
        throw Exception("The options file holds a line too long to edit");
    Spans.push_back({Offset, static_cast<std::uint32_t>(Length), 0});
}

namespace {

// The first CR or LF at or after From; End when there is none. Sixteen bytes at a time where the
// processor has the instructions for it, which every x86-64 has.
const char* NextBreak(const char* From, const char* End) {
#if defined(__SSE2__)
    const __m128i Cr = _mm_set1_epi8('\r');
    const __m128i Lf = _mm_set1_epi8('\n');
    for (; End - From >= 16; From += 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From));
        const int Mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(Bytes, Cr), _mm_cmpeq_epi8(Bytes, Lf)));
        if (Mask)
            return From + __builtin_ctz(static_cast<unsigned>(Mask));
    }
#endif
    while (From < End && *From != '\r' && *From != '\n')
        ++From;
    return From;
}

// How many lines Text has at most when its breaks are all of one kind, so that the lines are made room
// for once: the number of CRs or of LFs, whichever is more, and one for a last line without a break.
std::size_t LinesToExpect(const char* From, const char* End) {
    std::size_t Crs = 0, Lfs = 0;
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
    return std::max(Crs, Lfs) + 1;
}

} // namespace

RawTextBuffer RawTextBuffer::FromBytes(std::string Bytes) {
    RawTextBuffer Buffer;
    Buffer.Text = std::move(Bytes);
    const char* const Begin = Buffer.Text.data();
    const char* const End = Begin + Buffer.Text.size();
    Buffer.Spans.reserve(LinesToExpect(Begin, End));
    const char* Start = Begin;
    bool OnlyLf = true;
    for (const char* Break = NextBreak(Begin, End); Break != End; Break = NextBreak(Start, End)) {
        Buffer.AddSpan(static_cast<std::size_t>(Start - Begin), static_cast<std::size_t>(Break - Start));
        if (*Break == '\r') {
            OnlyLf = false;
            Start = Break + (Break + 1 < End && Break[1] == '\n' ? 2 : 1); // CR LF is one break
        } else {
            Start = Break + 1;
        }
    }
    if (Start < End)
        Buffer.AddSpan(static_cast<std::size_t>(Start - Begin), static_cast<std::size_t>(End - Start));
    Buffer.EndsWithBreak = Start != Begin && Start == End;
    Buffer.LfBreaks = Start != Begin && OnlyLf;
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
    Span& S = Spans.at(Index);
    if (Replacement.size() > std::numeric_limits<std::uint32_t>::max())
        throw Exception("The options file holds a line too long to edit");
    S.Length = static_cast<std::uint32_t>(Replacement.size());
    if (S.Owned) {
        Replaced[S.Offset] = std::move(Replacement);
        return;
    }
    S.Owned = 1;
    S.Offset = Replaced.size();
    Replaced.push_back(std::move(Replacement));
}

std::vector<std::string> RawTextBuffer::CopyLines() const {
    std::vector<std::string> Lines;
    Lines.reserve(Spans.size());
    for (std::size_t I = 0; I < Spans.size(); ++I)
        Lines.emplace_back(Line(I));
    return Lines;
}

std::string RawTextBuffer::ToBytes() const {
    const std::string_view Break = LfBreaks ? "\n" : "\r\n";
    std::size_t Size = 0;
    for (const Span& S : Spans)
        Size += S.Length + Break.size();
    if (!EndsWithBreak && !Spans.empty())
        Size -= Break.size();
    // Sized once and filled by copies. Lines that follow each other in the loaded text with a break of
    // the written kind between them are copied together, break and all.
    std::string Bytes(Size, '\0');
    char* Out = Bytes.data();
    for (std::size_t I = 0; I < Spans.size();) {
        if (I > 0) {
            std::memcpy(Out, Break.data(), Break.size());
            Out += Break.size();
        }
        const Span& First = Spans[I];
        std::size_t Length = First.Length;
        for (++I; !First.Owned && I < Spans.size() && !Spans[I].Owned &&
                  Spans[I].Offset == First.Offset + Length + Break.size();
             ++I)
            Length += Break.size() + Spans[I].Length;
        const char* From = First.Owned ? Replaced[First.Offset].data() : Text.data() + First.Offset;
        std::memcpy(Out, From, Length);
        Out += Length;
    }
    if (EndsWithBreak && !Spans.empty())
        std::memcpy(Out, Break.data(), Break.size());
    return Bytes;
}

void RawTextBuffer::TakeWritten(std::string Bytes) {
    const std::size_t Break = LfBreaks ? 1 : 2;
    std::uint64_t Offset = 0;
    for (Span& S : Spans) {
        S = {Offset, S.Length, 0};
        Offset += S.Length + Break;
    }
    Replaced.clear();
    Text = std::move(Bytes);
}
