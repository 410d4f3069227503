#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// The built tool as a copy that any user can run: a test that drops to another user could not reach
// the one in the build tree when a folder above it lets no one else through (a source tree in /root is
// 0700). Made once per test program, in a folder of its own, and removed at its end.
inline const std::string& ToolForOtherUsers() {
    struct Copy {
        std::filesystem::path Folder;
        std::string Tool;
        Copy() {
            std::string Pattern = (std::filesystem::temp_directory_path() / "corvala-tool-XXXXXX").string();
            if (!::mkdtemp(Pattern.data()))
                throw std::runtime_error("no temporary folder for the tool");
            Folder = Pattern;
            Tool = (Folder / "corvala-options-cli").string();
            std::filesystem::copy_file(CORVALA_CLI, Tool);
            using std::filesystem::perms;
            std::filesystem::permissions(Folder, perms(0755));
            std::filesystem::permissions(Tool, perms(0755));
        }
        ~Copy() {
            std::error_code Ignored;
            std::filesystem::remove_all(Folder, Ignored);
        }
    };
    static const Copy Made;
    return Made.Tool;
}
