/*
 * Turns bytes of unknown encoding into valid UTF-8 for display. ShownPart cuts the bytes and then
 * settles whether they read as UTF-8 or Latin-1, and DisplayUtf8 writes out what it decided.
 * ValidUtf8 neither cuts nor falls back to Latin-1, but replaces what is invalid. Checking and
 * repairing both alternate AsciiEnd, which skips plain runs, with SequenceAt, which judges one
 * longer sequence.
 */
#include "platform/DisplayUtf8.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view ByteOrderMark = "\xef\xbb\xbf";
constexpr std::string_view Ellipsis = "\xe2\x80\xa6";
constexpr std::string_view Replacement = "\xef\xbf\xbd";

// The length of the valid sequence that starts at From, 0 when none does: no overlong form, no surrogate,
// nothing past U+10FFFF, nothing cut off by the end. Non-characters are valid, as Qt takes them.
std::size_t SequenceAt(std::string_view Text, std::size_t From) {
    // From must be below Text.size().
    const auto Lead = static_cast<unsigned char>(Text[From]);
    if (Lead < 0x80)
        return 1;
    std::size_t Length;
    char32_t Code, Least;
    // Continuation bytes cannot lead, and 0xc0 and 0xc1 could only encode codes below 0x80.
    if (Lead < 0xc2 || Lead > 0xf4)
        return 0;
    if (Lead < 0xe0) {
        Length = 2, Code = Lead & 0x1f, Least = 0x80;
    } else if (Lead < 0xf0) {
        Length = 3, Code = Lead & 0x0f, Least = 0x800;
    } else {
        Length = 4, Code = Lead & 0x07, Least = 0x10000;
    }
    if (Text.size() - From < Length)
        return 0;
    for (std::size_t I = 1; I < Length; ++I) {
        const auto Next = static_cast<unsigned char>(Text[From + I]);
        if ((Next & 0xc0) != 0x80)
            return 0;
        // For e2 82 ac the code grows from 0x2 to 0x82 to 0x20ac.
        Code = Code << 6 | (Next & 0x3f);
    }
    // Least catches overlong forms: e0 80 80 decodes to 0, below 0x800.
    if (Code < Least || (Code >= 0xd800 && Code <= 0xdfff) || Code > 0x10ffff)
        return 0;
    return Length;
}

// Where the plain ASCII from From ends: names and most comments are ASCII, eight bytes at a time.
std::size_t AsciiEnd(std::string_view Text, std::size_t From) {
    // From must not exceed the size, or the subtraction wraps.
    while (Text.size() - From >= 8) {
        std::uint64_t Word;
        std::memcpy(&Word, Text.data() + From, 8);
        // The mask tests each byte's top bit, so byte order does not matter; the loop below finds
        // the exact byte.
        if (Word & 0x8080808080808080u)
            break;
        From += 8;
    }
    while (From < Text.size() && static_cast<unsigned char>(Text[From]) < 0x80)
        ++From;
    return From;
}

bool IsUtf8(std::string_view Text) {
    for (std::size_t At = AsciiEnd(Text, 0); At < Text.size(); At = AsciiEnd(Text, At)) {
        const std::size_t Length = SequenceAt(Text, At);
        if (Length == 0)
            return false;
        At += Length;
    }
    return true;
}

std::string_view WithoutByteOrderMark(std::string_view Text) {
    return Text.starts_with(ByteOrderMark) ? Text.substr(ByteOrderMark.size()) : Text;
}

} // namespace

ShownBytes ShownPart(std::string_view Bytes, std::size_t MaxBytes) {
    ShownBytes Part{Bytes};
    if (Bytes.size() > MaxBytes) {
        std::size_t Cut = MaxBytes;
        // Bytes[Cut] is the first byte dropped: with "abcd", c3 a9 and a limit of 5 it is a9, so
        // the cut moves back to 4.
        while (Cut > 0 && (static_cast<unsigned char>(Bytes[Cut]) & 0xc0) == 0x80)
            --Cut; // not inside a UTF-8 sequence
        Part.Bytes = Bytes.substr(0, Cut);
        Part.Cut = true;
    }
    // Judged after the cut, so invalid bytes beyond it do not turn the shown part into Latin-1.
    Part.Latin1 = !IsUtf8(Part.Bytes);
    return Part;
}

std::string DisplayUtf8(std::string_view Bytes, std::size_t MaxBytes) {
    const ShownBytes Part = ShownPart(Bytes, MaxBytes);
    std::string Text;
    if (!Part.Latin1) {
        Text = WithoutByteOrderMark(Part.Bytes);
    } else {
        Text.reserve(Part.Bytes.size() * 2);
        for (const char C : Part.Bytes) {
            const auto Byte = static_cast<unsigned char>(C);
            if (Byte < 0x80) {
                Text += C;
            } else {
                // Latin-1 codes equal Unicode's, so two bytes suffice: e9 becomes c3 a9.
                Text += static_cast<char>(0xc0 | Byte >> 6);
                Text += static_cast<char>(0x80 | (Byte & 0x3f));
            }
        }
    }
    if (Part.Cut)
        Text += Ellipsis;
    return Text;
}

std::string DescriptionBytes(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& Line : Lines)
        Text += (Text.empty() ? "" : "\n") + Line;
    return Text;
}

std::string ValidUtf8(std::string_view Text) {
    Text = WithoutByteOrderMark(Text);
    std::string Valid;
    Valid.reserve(Text.size());
    for (std::size_t At = 0; At < Text.size();) {
        const std::size_t Plain = AsciiEnd(Text, At);
        Valid.append(Text, At, Plain - At);
        if ((At = Plain) == Text.size())
            break;
        if (const std::size_t Length = SequenceAt(Text, At)) {
            Valid.append(Text, At, Length);
            At += Length;
        } else {
            // One replacement for each bad byte: a cut-off e2 82 at the end gives two.
            Valid += Replacement;
            ++At;
        }
    }
    return Valid;
}
