#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RawTextBuffer;

// Index of the option's own define line, or -1, found by reading the buffer from the top: the reference
// that the tests and the benchmarks hold the index against.
int FindDefineLine(const RawTextBuffer& Buffer, std::string_view Name, bool Nested);

// The same answers as FindDefineLine, from one pass over the buffer, read only as far as the lookups so far
// needed: a name not among the lines read yet is looked for further down, and the lines passed on the way
// are indexed too, except for the first few lookups, which search for the name's own text and read nothing.
// Rewrites by SetOptionStateAt keep it true, for the lines read and those still to read: a rewritten line is
// still the own define line of the same option and nesting. Buffer must outlive it and keep its lines (a
// written text taken back keeps them).
class DefineLineIndex {
public:
    DefineLineIndex() = default;
    explicit DefineLineIndex(const RawTextBuffer& Source) : Buffer(&Source) {}
    int Find(std::string_view Name, bool Nested) const;
    // From From to To (not included), no line is anyone's own define line but those of Lines, in order:
    // the reading there goes from one of them to the next rather than searching the text.
    void Narrow(std::size_t From, std::size_t To, std::vector<std::size_t> Lines);

private:
    // Open addressing over the lines indexed so far: a slot holds a line and part of the hash of its name
    // and nesting. The name is read from the line again to compare it, since a rewrite keeps it, so no
    // name is copied.
    struct Slot {
        std::uint32_t Hash = 0;
        int Line = -1;
    };
    int Search(std::string_view Name, bool Nested) const;
    std::size_t NextDirectiveLine(std::size_t From) const;
    int Lookup(std::string_view Name, bool Nested, std::size_t Hash) const;
    // The name's own line: the one already in the table, else Line, which goes in.
    int Insert(std::string_view Name, bool Nested, std::size_t Hash, int Line) const;

    const RawTextBuffer* Buffer = nullptr;
    mutable std::size_t Read = 0; // lines indexed, from the top
    mutable std::vector<Slot> Slots;
    mutable std::size_t Used = 0;
    mutable int Searched = 0; // lookups that searched for their name
    std::size_t KnownFrom = 0, KnownTo = 0;
    std::vector<std::size_t> Known;
    mutable std::size_t NextKnown = 0;
    // The last answer: a row asks for its state and then whether it can be set. An answer never changes
    // while the index lives, so it needs no forgetting.
    mutable std::string LastName;
    mutable bool LastNested = false;
    mutable int LastLine = -2; // nothing asked yet
};

// True when Line is the own define line of some option (a comment that merely quotes a define is not).
bool IsOwnDefineLine(std::string_view Line);
// True when Line, after its leading blanks, begins with a define directive, its own or not: also
// "{$define Name" without its brace and "{$defineX Name}".
bool StartsWithDefine(std::string_view Line);

// The operations on a define line found beforehand (-1: none).
bool IsOptionEnabledAt(const RawTextBuffer& Buffer, int Line);
// False when SetOptionStateAt would leave the line as it is: no line, or no space after the directive.
bool CanSetOptionStateAt(const RawTextBuffer& Buffer, int Line);
void SetOptionStateAt(RawTextBuffer& Buffer, int Line, bool Enabled, bool Nested);

// Reference forms that search the buffer by name on every call, kept for the tests and the benchmarks to
// hold the indexed path against; the program itself goes through DefineLineIndex.
bool IsOptionEnabled(const RawTextBuffer& Buffer, std::string_view Name, bool Nested);
void SetOptionState(RawTextBuffer& Buffer, std::string_view Name, bool Enabled, bool Nested);
