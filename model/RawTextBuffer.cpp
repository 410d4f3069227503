#include "model/RawTextBuffer.h"

#include "model/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>

void RawTextBuffer::AddSpan(std::size_t Offset, std::size_t Length) {
    if (Length > std::numeric_limits<std::uint32_t>::max())
        throw Exception("The options file holds a line too long to edit");
    FLines.push_back({Offset, static_cast<std::uint32_t>(Length), 0});
}

RawTextBuffer RawTextBuffer::FromBytes(std::string Bytes) {
    RawTextBuffer Buffer;
    Buffer.FText = std::move(Bytes);
    const char* const Begin = Buffer.FText.data();
    const char* const End = Begin + Buffer.FText.size();
    // The next CR and the next LF at or after the scan, each found by memchr and looked for again only once
    // the scan has passed it: a file without CRs costs one memchr for them in all.
    const auto Next = [End](const char* From, char Byte) {
        const void* Found =
            From < End ? std::memchr(From, Byte, static_cast<std::size_t>(End - From)) : nullptr;
        return Found ? static_cast<const char*>(Found) : End;
    };
    const char* Cr = Next(Begin, '\r');
    const char* Lf = Next(Begin, '\n');
    const char* Start = Begin;
    bool OnlyLf = true;
    while (Cr != End || Lf != End) {
        const char* Break = std::min(Cr, Lf);
        Buffer.AddSpan(static_cast<std::size_t>(Start - Begin), static_cast<std::size_t>(Break - Start));
        if (Break == Cr) {
            OnlyLf = false;
            Start = Break + (Lf == Break + 1 && Lf != End ? 2 : 1); // CR LF is one break
            Cr = Next(Break + 1, '\r');
        } else {
            Start = Break + 1;
        }
        if (Lf < Start)
            Lf = Next(Start, '\n');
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
        Buffer.AddSpan(Buffer.FText.size(), Line.size());
        Buffer.FText += Line;
    }
    Buffer.EndsWithBreak = EndsWithBreak;
    return Buffer;
}

std::string_view RawTextBuffer::Line(std::size_t Index) const {
    const Span& S = FLines.at(Index);
    if (S.Owned)
        return FOwned[S.Offset];
    return std::string_view(FText).substr(S.Offset, S.Length);
}

void RawTextBuffer::SetLine(std::size_t Index, std::string Text) {
    Span& S = FLines.at(Index);
    if (Text.size() > std::numeric_limits<std::uint32_t>::max())
        throw Exception("The options file holds a line too long to edit");
    S.Length = static_cast<std::uint32_t>(Text.size());
    if (S.Owned) {
        FOwned[S.Offset] = std::move(Text);
        return;
    }
    S.Owned = 1;
    S.Offset = FOwned.size();
    FOwned.push_back(std::move(Text));
}

std::vector<std::string> RawTextBuffer::CopyLines() const {
    std::vector<std::string> Lines;
    Lines.reserve(FLines.size());
    for (std::size_t I = 0; I < FLines.size(); ++I)
        Lines.emplace_back(Line(I));
    return Lines;
}

std::string RawTextBuffer::ToBytes() const {
    const std::string_view Break = LfBreaks ? "\n" : "\r\n";
    std::size_t Size = 0;
    for (const Span& S : FLines)
        Size += S.Length + Break.size();
    std::string Bytes;
    Bytes.reserve(Size);
    for (std::size_t I = 0; I < FLines.size(); ++I) {
        if (I > 0)
            Bytes += Break;
        Bytes += Line(I);
    }
    if (EndsWithBreak && !FLines.empty())
        Bytes += Break;
    return Bytes;
}

void RawTextBuffer::TakeWritten(std::string Bytes) {
    const std::size_t Break = LfBreaks ? 1 : 2;
    std::uint64_t Offset = 0;
    for (Span& S : FLines) {
        S = {Offset, S.Length, 0};
        Offset += S.Length + Break;
    }
    FOwned.clear();
    FText = std::move(Bytes);
}
