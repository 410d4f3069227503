#include "model/Exception.h"
#include "platform/IniFile.h"

#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Check(bool Holds) {
    if (!Holds)
        std::abort();
}

const std::string& SettingsPath() {
    static const std::string Path = [] {
        char Pattern[] = "/tmp/corvala-ini-fuzz-XXXXXX";
        return std::string(::mkdtemp(Pattern)) + "/options.ini";
    }();
    return Path;
}

std::string KeyOf(const std::string& Entry) { return Entry.substr(0, Entry.find('=')); }

} // namespace

// The input's last three NUL-separated parts are a section, a key and a value; what stands before them
// is the settings file. A value that was written is read back, and no other entry changes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::string Input(reinterpret_cast<const char*>(Data), Size);
    std::vector<std::string> Parts;
    for (int I = 0; I < 3; ++I) {
        const std::size_t At = Input.rfind('\0');
        Parts.insert(Parts.begin(), At == std::string::npos ? std::string() : Input.substr(At + 1));
        Input.resize(At == std::string::npos ? 0 : At);
    }
    const std::string &Section = Parts[0], &Key = Parts[1], &Value = Parts[2];
    std::ofstream(SettingsPath(), std::ios::binary | std::ios::trunc) << Input;

    IniFile Ini(SettingsPath());
    const std::vector<std::string> Others = Ini.ReadSectionValues("Other Section");
    const std::vector<std::string> Before = Ini.ReadSectionValues(Section);
    try {
        Ini.WriteString(Section, Key, Value);
    } catch (const Exception&) {
        Check(std::ifstream(SettingsPath(), std::ios::binary).good());
        return 0;
    }
    Check(Ini.ReadString(Section, Key, std::string("\x01") + "default") == Value);
    const std::vector<std::string> After = Ini.ReadSectionValues(Section);
    // The same entries, but the first of this key (or one more at the end) now holding the value.
    std::vector<std::string> Expected = Before;
    bool Replaced = false;
    for (std::string& Entry : Expected)
        if (!Replaced && Entry.size() >= Key.size() && KeyOf(Entry).size() == Key.size()) {
            bool Same = true;
            for (std::size_t I = 0; I < Key.size(); ++I)
                Same = Same && std::toupper(static_cast<unsigned char>(Entry[I])) ==
                                   std::toupper(static_cast<unsigned char>(Key[I]));
            if (Same) {
                Entry = Key + "=" + Value;
                Replaced = true;
            }
        }
    if (!Replaced)
        Expected.push_back(Key + "=" + Value);
    Check(After == Expected);
    if (Section != "Other Section")
        Check(Ini.ReadSectionValues("Other Section") == Others);
    return 0;
}
