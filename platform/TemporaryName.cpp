#include "platform/FileReplace.h"
#include "platform/PathParts.h"

#include <cstdint>
#include <cstdio>

std::string TemporaryPrefix(const std::string& Path) {
    // FNV-1a of the name, so that only this file's leftovers match.
    std::uint32_t Hash = 2166136261u;
    for (const char C : files::NameOf(Path))
        Hash = (Hash ^ static_cast<unsigned char>(C)) * 16777619u;
    char Prefix[16];
    std::snprintf(Prefix, sizeof Prefix, ".cvo%08x.", static_cast<unsigned>(Hash));
    return Prefix;
}
