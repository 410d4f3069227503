/*
 * Rewrites text to suit its destination: messages are joined into one line, control characters
 * become \x codes, names are quoted for a shell or for JSON, and a diff is escaped piece by piece.
 * Each function returns a new string and keeps no state.
 */
#include "cli/CliText.h"

#include "platform/DisplayUtf8.h"

#include <algorithm>
#include <cstdio>

std::string TerminalText(const std::string& Text, bool IsError) {
    std::string Plain;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text.compare(I, 2, "\r\n") != 0) {
            Plain += Text[I];
            continue;
        }
        while (Text.compare(I + 1, 3, "\n\r\n") == 0)
            I += 2;
        ++I;
        Plain += ' ';
    }
    // Compared by byte value: text ending in '.', ')' or '!' gets no full stop, while a letter, a
    // digit or a byte from 0x80 up does. Without the cast such a byte would be negative where char
    // is signed.
    if (IsError && !Plain.empty() && static_cast<unsigned char>(Plain.back()) > '.')
        Plain += '.';
    return Plain;
}

std::string Escaped(const std::string& Text, std::string_view Kept) {
    std::string Shown;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(Text[I]);
        const bool C1 = Byte == 0xc2 && I + 1 < Text.size() &&
                        static_cast<unsigned char>(Text[I + 1]) >= 0x80 &&
                        static_cast<unsigned char>(Text[I + 1]) <= 0x9f; // U+0080-U+009F in UTF-8
        if ((Byte < 0x20 && Kept.find(Text[I]) == std::string_view::npos) || Byte == 0x7f || C1) {
            char Code[5];
            std::snprintf(Code, sizeof Code, "\\x%02x", C1 ? static_cast<unsigned char>(Text[++I]) : Byte);
            Shown += Code;
        } else {
            Shown += Text[I];
        }
    }
    return Shown;
}

std::string Quoted(const std::string& Text) {
    return "\"" + Text + "\"";
}

std::string ShellWord(const std::string& Text) {
    // An empty name fails the test, so it is written as '' and does not vanish from the command.
    const bool Plain = !Text.empty() && std::ranges::all_of(Text, [](char C) {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
               std::string_view("_-./+,:=@").find(C) != std::string_view::npos;
    });
    if (Plain)
        return Text;
    std::string Word = "'";
    for (const char C : Text)
        Word += C == '\'' ? std::string("'\\''") : std::string(1, C);
    return Word + "'";
}

std::string JsonString(std::string_view Bytes) {
    const std::string Text = DisplayUtf8(Bytes);
    std::string Json = "\"";
    for (const char C : Text) {
        const auto Code = static_cast<unsigned char>(C);
        if (C == '"' || C == '\\')
            (Json += '\\') += C;
        else if (Code < 0x20) {
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\u%04x", Code);
            Json += Escape;
        } else
            Json += C;
    }
    return Json + "\"";
}

std::string DiffShown(const std::string& Diff, bool Terminal) {
    if (!Terminal)
        return Diff;
    const std::string Text = DisplayUtf8(Diff);
    std::string Shown;
    for (std::size_t Start = 0; Start <= Text.size();) {
        // After the last CR LF, End is the text's size, and End + 2 then ends the loop. Splitting
        // at CR LF first means that a CR still inside a piece is a lone one, which Escaped shows
        // as \x0d.
        const std::size_t End = std::min(Text.find("\r\n", Start), Text.size());
        Shown += Escaped(Text.substr(Start, End - Start), "\t\n");
        if (End < Text.size())
            Shown += "\r\n";
        Start = End + 2;
    }
    return Shown;
}
