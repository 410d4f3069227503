#include "model/RawTextBuffer.h"

#include "model/Exception.h"

#include <limits>

void RawTextBuffer::AddSpan(std::size_t Offset, std::size_t Length) {
    if (Length > std::numeric_limits<std::uint32_t>::max())
        throw Exception("The options file holds a line too long to edit");
    FLines.push_back({Offset, static_cast<std::uint32_t>(Length), 0});
}

RawTextBuffer RawTextBuffer::FromBytes(std::string Bytes) {
    RawTextBuffer Buffer;
    Buffer.FText = std::move(Bytes);
    const std::string_view Text = Buffer.FText;
    std::size_t Start = 0;
    std::size_t I = 0;
    bool SawBreak = false;
    bool OnlyLf = true;
    while (I < Text.size()) {
        const std::size_t Break = Text.find_first_of("\r\n", I);
        if (Break == std::string_view::npos)
            break;
        Buffer.AddSpan(Start, Break - Start);
        SawBreak = true;
        OnlyLf = OnlyLf && Text[Break] == '\n';
        I = Break + ((Text[Break] == '\r' && Break + 1 < Text.size() && Text[Break + 1] == '\n') ? 2 : 1);
        Start = I;
    }
    if (Start < Text.size())
        Buffer.AddSpan(Start, Text.size() - Start);
    Buffer.EndsWithBreak = !Text.empty() && Start == Text.size();
    Buffer.LfBreaks = SawBreak && OnlyLf;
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
