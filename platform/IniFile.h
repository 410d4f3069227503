#pragma once

#include <string>
#include <vector>

// A settings file with private-profile behaviour: every call reads the file afresh, section and key
// names match ignoring ASCII case, and a write changes only its own line (a new key goes after the
// last entry of its section, a new section at the end of the file, the file is created when missing).
class IniFile {
public:
    explicit IniFile(std::string FileName);

    const std::string& FileName() const { return Path; }

    std::string ReadString(const std::string& Section, const std::string& Key,
                           const std::string& Default) const;
    // The section's entries as "key=value", in file order.
    std::vector<std::string> ReadSectionValues(const std::string& Section) const;
    // Throws Exception("Unable to write to <file>") when the file cannot be written, or when the key or
    // section is not a name the file can give back (blank at an end, "=" or "]", a line break) or the
    // value is not one it can hold. A value with blanks at its ends is written in double quotes.
    void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);

    // True when Value, written, reads back as it is; false when it holds a line break.
    static bool CanHold(const std::string& Value);

private:
    std::string Path;
};
