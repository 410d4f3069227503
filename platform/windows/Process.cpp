#include "platform/Process.h"

#include "platform/windows/Utf16.h"

#include <windows.h>

std::string WithoutDeletedMark(std::string Path) {
    // Windows adds no mark to a running program's name.
    return Path;
}

bool StandardOutputIsTerminal() {
    // A console; a pipe, a file or a terminal emulator's pipe is not one.
    const HANDLE Output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD Mode = 0;
    return Output != INVALID_HANDLE_VALUE && Output != nullptr && ::GetFileType(Output) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(Output, &Mode) != 0;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // argv holds the ANSI code page's guess at each argument; the UTF-16 command line is the truth.
    int Count = 0;
    LPWSTR* Wide = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
    if (!Wide)
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
    std::vector<std::string> Arguments;
    for (int I = 1; I < Count; ++I)
        Arguments.push_back(ToUtf8(Wide[I]));
    ::LocalFree(Wide);
    return Arguments;
}

void UseUtf8Console() {
    ::SetConsoleOutputCP(CP_UTF8);
}

std::string ErrorText(const std::error_code& Error) {
    if (Error.category() != std::system_category())
        return Error.message();
    wchar_t* Text = nullptr;
    const DWORD Size = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(Error.value()), 0, reinterpret_cast<LPWSTR>(&Text), 0, nullptr);
    if (Size == 0 || !Text)
        return Error.message();
    std::wstring Wide(Text, Size);
    ::LocalFree(Text);
    // The text ends in ".\r\n"; the message it goes into puts its own end after it.
    while (!Wide.empty() &&
           (Wide.back() == L'\n' || Wide.back() == L'\r' || Wide.back() == L' ' || Wide.back() == L'.'))
        Wide.pop_back();
    return ToUtf8(Wide);
}
