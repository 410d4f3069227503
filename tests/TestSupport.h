#pragma once

#include "model/RawTextBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

inline std::string ReadAll(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& Path, const std::string& Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out << Bytes;
}

// The process's environment, the same on both systems.
inline void SetEnv(const char* Name, const std::string& Value) {
#ifdef _WIN32
    ::_putenv_s(Name, Value.c_str());
#else
    ::setenv(Name, Value.c_str(), 1);
#endif
}
inline void UnsetEnv(const char* Name) {
#ifdef _WIN32
    ::_putenv_s(Name, ""); // an empty value removes it there
#else
    ::unsetenv(Name);
#endif
}

// The variable the settings folder is found under: Windows' local application data, else the desktop's
// configuration folder. Both end in Tarnwick/CorvalaGui/.
#ifdef _WIN32
inline constexpr const char* SettingsHomeVariable = "LOCALAPPDATA";
#else
inline constexpr const char* SettingsHomeVariable = "XDG_CONFIG_HOME";
#endif
inline void SetSettingsHome(const std::string& Folder) {
    SetEnv(SettingsHomeVariable, Folder);
}
// Back to the value the test program started with: Windows sets one of its own.
inline const bool StartSettingsHomeSet = std::getenv(SettingsHomeVariable) != nullptr;
inline const std::string StartSettingsHome = StartSettingsHomeSet ? std::getenv(SettingsHomeVariable) : "";
inline void ResetSettingsHome() {
    if (StartSettingsHomeSet)
        SetEnv(SettingsHomeVariable, StartSettingsHome);
    else
        UnsetEnv(SettingsHomeVariable);
}

// Root may give files away to other users.
inline bool RunAsRoot() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

// Says which cases of a table a Windows run leaves out, and why, so that none goes missing unseen.
inline void LeftOutOnWindows([[maybe_unused]] const char* Why) {
#ifdef _WIN32
    std::cout << "left out on Windows: " << Why << std::endl;
#endif
}

// The system's delimiter between folders, and a path written with "/" spelled with it.
#ifdef _WIN32
inline constexpr char SystemDelimiter = '\\';
#else
inline constexpr char SystemDelimiter = '/';
#endif
inline std::string SystemPath(std::string Path) {
    std::replace(Path.begin(), Path.end(), '/', SystemDelimiter);
    return Path;
}

// What the system says of a path that goes on through a regular file: Windows tells it as a path not found.
#ifdef _WIN32
inline constexpr const char* ThroughAFileError = "No such file or directory";
#else
inline constexpr const char* ThroughAFileError = "Not a directory";
#endif

inline std::string FixturePath(const std::string& Name) {
    return std::string(CORVALA_FIXTURES) + "/" + Name;
}

inline std::string RandomBytes(std::size_t Size, unsigned Seed) {
    std::mt19937 Generator(Seed);
    std::uniform_int_distribution<int> Byte(0, 255);
    std::string Bytes(Size, '\0');
    for (char& C : Bytes)
        C = static_cast<char>(Byte(Generator));
    return Bytes;
}

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempDir {
public:
    // Made new, never taken over: a name already there is passed by for the next.
    TempDir() {
        std::random_device Seed;
        std::mt19937_64 Generator(Seed());
        const std::filesystem::path Base = std::filesystem::temp_directory_path();
        for (;;) {
            FolderPath = Base / ("corvala-test-" + std::to_string(Generator() % 1000000000000ULL));
            std::error_code Error;
            if (std::filesystem::create_directory(FolderPath, Error))
                break;
            if (Error && Error != std::errc::file_exists)
                throw std::filesystem::filesystem_error("cannot make a test folder", FolderPath, Error);
        }
    }
    ~TempDir() {
        std::error_code Error;
        std::filesystem::remove_all(FolderPath, Error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return FolderPath; }
    // Spelled with the system's delimiter, as the program spells the paths it makes.
    std::string operator/(const std::string& Name) const { return (FolderPath / SystemPath(Name)).string(); }

private:
    std::filesystem::path FolderPath;
};

// Names a table case by its label in test output instead of its bytes.
#define CORVALA_PRINT_LABEL(Type)                                                                            \
    [[maybe_unused]] inline void PrintTo(const Type& Case, std::ostream* Out) {                              \
        *Out << Case.Label;                                                                                  \
    }
