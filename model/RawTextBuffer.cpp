#include "model/RawTextBuffer.h"

RawTextBuffer RawTextBuffer::FromBytes(std::string_view Bytes) {
    RawTextBuffer Buffer;
    std::size_t Start = 0;
    std::size_t I = 0;
    while (I < Bytes.size()) {
        const char C = Bytes[I];
        if (C != '\r' && C != '\n') {
            ++I;
            continue;
        }
        Buffer.Lines.emplace_back(Bytes.substr(Start, I - Start));
        I += (C == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n') ? 2 : 1;
        Start = I;
    }
    if (Start < Bytes.size())
        Buffer.Lines.emplace_back(Bytes.substr(Start));
    Buffer.EndsWithBreak = !Bytes.empty() && Start == Bytes.size();
    return Buffer;
}

std::string RawTextBuffer::ToBytes() const {
    std::size_t Size = 0;
    for (const std::string& Line : Lines)
        Size += Line.size() + 2;
    std::string Bytes;
    Bytes.reserve(Size);
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        if (I > 0)
            Bytes += "\r\n";
        Bytes += Lines[I];
    }
    if (EndsWithBreak && !Lines.empty())
        Bytes += "\r\n";
    return Bytes;
}
