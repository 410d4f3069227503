#pragma once

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>

namespace files {

namespace detail {

// A std::string only grows by writing every new byte first, which for a large file costs as much as
// reading it. A string buffer's put area is free of that: where the library lays it over the string's whole
// room, as libstdc++ does, the file is read straight into it and the string moved out after. Where the room
// is smaller, or full, pieces are read aside and appended, which is only slower.
class Unfilled : public std::stringbuf {
public:
    explicit Unfilled(std::string&& Room) : std::stringbuf(std::move(Room), std::ios_base::out) {}

    // ReadSome(Into, Count) gives the bytes read, 0 at the end, or a negative count with errno.
    template <typename ReadSome> bool Fill(ReadSome& Read) {
        while (true) {
            if (pptr() == epptr()) {
                // Full: whether more comes is learnt by reading it, and room is made for it as it is put.
                char Piece[65536];
                const auto Got = Read(Piece, sizeof Piece);
                if (Got <= 0)
                    return Got == 0;
                sputn(Piece, static_cast<std::streamsize>(Got));
                continue;
            }
            const auto Room = std::min<std::size_t>(static_cast<std::size_t>(epptr() - pptr()), INT_MAX);
            const auto Got = Read(pptr(), Room);
            if (Got <= 0)
                return Got == 0;
            pbump(static_cast<int>(Got));
        }
    }
};

} // namespace detail

// The rest of a file into Bytes, with room for SizeHint bytes and one over, so that the end of a file that
// keeps its size is seen without another round; one that grows meanwhile is read on to its new end. Room
// Bytes already has is used. False with errno, Bytes then holding what was read.
template <typename ReadSome> bool ReadToEnd(std::string& Bytes, std::size_t SizeHint, ReadSome Read) {
    Bytes.clear();
    Bytes.reserve(SizeHint > 0 ? SizeHint + 1 : 65536);
    detail::Unfilled Buffer(std::move(Bytes));
    const bool Done = Buffer.Fill(Read);
    const int Error = errno;
    Bytes = std::move(Buffer).str();
    errno = Error;
    return Done;
}

} // namespace files
