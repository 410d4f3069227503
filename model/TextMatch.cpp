/*
 * Compares, cuts and searches text byte by byte, with no regard to locale. Where SSE2 is there,
 * the search sifts positions in blocks and hands the rest, short inputs included, to the standard
 * find, which gives the same position.
 */
#include "model/TextMatch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static char UpperAsciiChar(char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

bool SameTextAscii(std::string_view A, std::string_view B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (UpperAsciiChar(A[I]) != UpperAsciiChar(B[I]))
            return false;
    return true;
}

std::string_view CutBefore(std::string_view Text, char C) {
    const std::size_t At = Text.find(C);
    return At == std::string_view::npos ? std::string_view() : Text.substr(0, At);
}

std::size_t FindFrom(std::string_view Text, std::string_view Part, std::size_t From) {
#if defined(__SSE2__)
    const std::size_t Size = Part.size();
    // Both loads need Size + 31 bytes from At on, 33 for a Part of two. A From past the end is
    // ruled out first, as the subtraction would wrap.
    if (Size >= 2 && From <= Text.size() && Text.size() - From >= Size + 31) {
        const __m128i First = _mm_set1_epi8(Part.front());
        const __m128i Last = _mm_set1_epi8(Part.back());
        const char* At = Text.data() + From;
        // The last position from which both loads of 32 bytes stay inside the text.
        const char* const Stop = Text.data() + Text.size() - Size - 31;
        const auto Matches = [&](const char* P) {
            const __m128i A = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)), First);
            const __m128i B =
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + Size - 1)), Last);
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(A, B)));
        };
        for (; At <= Stop; At += 32) {
            // Bit N stands for position At + N, so taking the lowest bit first gives the leftmost
            // match.
            for (unsigned Mask = Matches(At) | Matches(At + 16) << 16; Mask; Mask &= Mask - 1) {
                const char* const Candidate = At + __builtin_ctz(Mask);
                std::size_t I = 1;
                while (I < Size - 1 && Candidate[I] == Part[I])
                    ++I;
                // The mask has already matched the first and last bytes, so a Part of two passes
                // at once.
                if (I >= Size - 1)
                    return static_cast<std::size_t>(Candidate - Text.data());
            }
        }
        // No match starts before At, so the plain search goes on from there.
        From = static_cast<std::size_t>(At - Text.data());
    }
#endif
    return Text.find(Part, From);
}
