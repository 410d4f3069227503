#include "model/RawTextBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Bytes in, buffer, bytes out: a text whose every break is a lone LF comes back unchanged; in any other
// every line break comes back as CR LF and nothing else changes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Input(reinterpret_cast<const char*>(Data), Size);
    const bool OnlyLf = Input.find('\r') == std::string::npos;
    std::string Expected;
    std::size_t Breaks = 0;
    for (std::size_t I = 0; I < Input.size(); ++I) {
        if (Input[I] == '\r' || Input[I] == '\n') {
            Expected += OnlyLf ? "\n" : "\r\n";
            ++Breaks;
            if (Input[I] == '\r' && I + 1 < Input.size() && Input[I + 1] == '\n')
                ++I;
        } else {
            Expected += Input[I];
        }
    }
    const RawTextBuffer Buffer = RawTextBuffer::FromBytes(Input);
    const bool EndsWithBreak = !Input.empty() && (Input.back() == '\r' || Input.back() == '\n');
    if (Buffer.ToBytes() != Expected || Buffer.EndsWithBreak != EndsWithBreak ||
        Buffer.LineCount() != Breaks + (Input.empty() || EndsWithBreak ? 0 : 1))
        std::abort();
    RawTextBuffer Copy = RawTextBuffer::FromLines(Buffer.CopyLines(), Buffer.EndsWithBreak);
    Copy.LfBreaks = Buffer.LfBreaks;
    if (Copy.ToBytes() != Expected)
        std::abort();
    return 0;
}
