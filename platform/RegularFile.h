#pragma once

#include "model/Exception.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Reading a whole file, for the file layer's own sources: the steps are the same everywhere, the open file
// is the system's.
namespace files {

// "<What> "<path>". <Reason>", as every failure to read a file is told.
Exception CannotRead(const char* What, const std::string& Path, const char* Reason);

// A regular file open for reading; never a pipe or a device, which are refused before they are read.
class RegularFile {
public:
    // Throws CannotRead("Cannot open file", ...) saying why Path cannot be read.
    RegularFile(const std::string& Path, bool FollowLink);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    std::uintmax_t Size() const { return Bytes; }
    // The file from where it stands to its end; false with errno.
    bool ReadAll(std::string& Into) const;
    // Whether the rest of it is exactly Expected; nothing, with errno, when it cannot be read.
    std::optional<bool> ReadsAs(std::string_view Expected) const;

private:
    // The open file, in the system's own owner of it.
    struct Open;
    std::unique_ptr<Open> Opened;
    std::uintmax_t Bytes = 0;
};

} // namespace files
