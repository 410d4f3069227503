#pragma once

#include <string>
#include <string_view>
#include <vector>

// The loaded options file as lines of raw bytes. CR LF, a lone CR and a lone LF each end a line;
// writing joins the lines with CR LF and ends with CR LF exactly when the loaded text ended with a break.
class RawTextBuffer {
public:
    static RawTextBuffer FromBytes(std::string_view Bytes);
    std::string ToBytes() const;

    std::vector<std::string> Lines;
    bool EndsWithBreak = false;
};
