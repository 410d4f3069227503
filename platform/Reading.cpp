/*
 * Reads regular files whole, or compares them with given bytes, through a RegularFile that throws
 * when it cannot open the path. A read that fails later is thrown from here, with the reason taken
 * from errno.
 */
#include "model/Exception.h"
#include "platform/FileRead.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>

namespace files {

Exception CannotRead(const char* What, const std::string& Path, const char* Reason) {
    return Exception(std::string(What) + " \"" + Path + "\". " + Reason);
}

} // namespace files

using namespace files;

namespace {

std::string ReadWhole(const std::string& Path, bool FollowLink) {
    const RegularFile File(Path, FollowLink);
    std::string Bytes;
    if (!File.ReadAll(Bytes))
        throw CannotRead("Cannot read file", Path, std::strerror(errno));
    return Bytes;
}

} // namespace

bool FileHolds(const std::string& Path, std::string_view Bytes) {
    const RegularFile File(Path, true);
    // A different size settles the answer before any content is read.
    if (File.Size() != Bytes.size())
        return false;
    const std::optional<bool> Same = File.ReadsAs(Bytes);
    // No answer means the read failed, which must not pass for different content.
    if (!Same)
        throw CannotRead("Cannot read file", Path, std::strerror(errno));
    return *Same;
}

std::string ReadFileBytes(const std::string& Path) {
    return ReadWhole(Path, true);
}

std::string ReadFileBytesNoFollow(const std::string& Path) {
    return ReadWhole(Path, false);
}
