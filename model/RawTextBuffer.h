#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The loaded options file as lines of raw bytes. CR LF, a lone CR and a lone LF each end a line;
// writing joins the lines with LF when every loaded break was a lone LF and with CR LF otherwise, and
// ends with a break exactly when the loaded text ended with one.
// The loaded bytes are kept whole and lines point into them; only a replaced line has storage of its own.
class RawTextBuffer {
public:
    static RawTextBuffer FromBytes(std::string Bytes);
    static RawTextBuffer FromLines(const std::vector<std::string>& Lines, bool EndsWithBreak = true);
    std::string ToBytes() const;
    // What ToBytes gives, as the pieces it is joined from, in order: runs of the loaded text, replaced lines
    // and breaks. They point into the buffer and hold until the next change.
    std::vector<std::string_view> Pieces() const;
    // What Pieces gave, once written, becomes the loaded text: the lines stay the lines they were, and
    // nothing else that holds line numbers needs to be built anew. The pieces are joined only when
    // LoadedText is next asked for, or before a line is replaced, so that a text nobody reads again (the
    // tool's, once saved) is never joined; the lines then point into it, with no storage of their own
    // left. Views of lines taken before that join no longer hold after it.
    void TakeWritten();

    std::size_t LineCount() const { return Spans.size(); }
    std::string_view Line(std::size_t Index) const {
        const Span& S = Spans.at(Index);
        return S.Owned() ? std::string_view(Replaced[S.Offset])
                         : std::string_view(Text.data() + S.Offset, S.Length());
    }
    void SetLine(std::size_t Index, std::string Replacement);
    // The first line from From on that holds Part (never an empty one); LineCount() when none does. While
    // no line is replaced the loaded text is searched whole, rather than line by line, and a part that
    // holds Rule is looked for only in the lines noted as holding that.
    std::size_t FirstLineWith(std::string_view Part, std::size_t From) const;
    // The define directive, the text the scans look for most: the loaded text's lines that hold it are
    // noted as it is split, and looked up while no line is replaced.
    static constexpr std::string_view Directive = "$define";
    // The lines that hold Directive, in order, while they are known: from FromBytes until a line is
    // replaced or a written text is taken back; nullptr otherwise.
    const std::vector<std::uint32_t>* DirectiveLines() const {
        return NotedLinesKnown ? &DefineLines : nullptr;
    }
    // Three dashes, which every group heading holds and few other lines do: the lines that hold them are
    // noted in the same way, so that a heading is found without a search through the text.
    static constexpr std::string_view Rule = "---";
    const std::vector<std::uint32_t>* RuleLines() const { return NotedLinesKnown ? &RuleLineList : nullptr; }
    std::vector<std::string> CopyLines() const;
    // What FromBytes was given, or what was written since, whatever lines were replaced since.
    const std::string& LoadedText() const {
        if (WrittenUnjoined)
            JoinWritten();
        return Text;
    }

    bool EndsWithBreak = false;
    // Written breaks are LF rather than CR LF: a file that uses LF alone keeps it, anything else
    // (mixed, lone CR, no break at all) gets CR LF.
    bool LfBreaks = false;

private:
    // Eight bytes a line, as a large file has many: the text is refused over 4 GB, a line over 2 GB. The
    // flag shares a whole word with the length rather than being a bit-field, so that a span is written
    // without reading its fresh page first.
    struct Span {
        static constexpr std::uint32_t OwnedBit = 0x80000000u;
        std::uint32_t Offset; // into Text, or into Replaced when Owned
        std::uint32_t LengthAndOwned;
        std::uint32_t Length() const { return LengthAndOwned & ~OwnedBit; }
        bool Owned() const { return (LengthAndOwned & OwnedBit) != 0; }
    };
    // Makes room without writing it: the split fills it, and the room left over is never touched.
    template <typename T> struct UnfilledRoom : std::allocator<T> {
        template <typename U> struct rebind { using other = UnfilledRoom<U>; };
        UnfilledRoom() = default;
        template <typename U> UnfilledRoom(const UnfilledRoom<U>&) {}
        template <typename U> void construct(U* At) { ::new (static_cast<void*>(At)) U; }
        template <typename U, typename... Args> void construct(U* At, Args&&... Arguments) {
            ::new (static_cast<void*>(At)) U(std::forward<Args>(Arguments)...);
        }
    };
    void AddSpan(std::size_t Offset, std::size_t Length);
    std::size_t WrittenSize() const;
    // Hands Put each piece of the written text in order.
    template <class Put> void EachPiece(Put&& Out) const;
    // Joining the written text changes nothing the lines say, so a const reader may do it.
    void JoinWritten() const;
    void Rebase(std::string Bytes) const;
    template <bool Checked> void SplitLines();

    mutable std::string Text;
    mutable std::vector<std::string> Replaced;
    mutable std::vector<Span, UnfilledRoom<Span>> Spans;
    mutable bool WrittenUnjoined = false; // the lines, joined, are what was written; Text is older
    std::vector<std::uint32_t> DefineLines;
    std::vector<std::uint32_t> RuleLineList;
    mutable bool NotedLinesKnown = false; // DefineLines and RuleLineList hold
};
