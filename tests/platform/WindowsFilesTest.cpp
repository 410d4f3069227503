// The file layer's guarantees with Windows' own calls: what the POSIX tests show with owners, modes,
// xattrs and fifos is shown here with access rules, the read-only attribute, reparse points and pipes.
#include "model/Exception.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SaveLock.h"
#include "platform/windows/Utf16.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>
#include <windows.h>

namespace {

std::wstring W(const std::string& Path) {
    return ToUtf16(Path);
}

void Put(const std::string& Path, const std::string& Bytes) {
    const HANDLE File = ::CreateFileW(W(Path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(File, INVALID_HANDLE_VALUE) << Path;
    DWORD Written = 0;
    ::WriteFile(File, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr);
    ::CloseHandle(File);
}

std::string Get(const std::string& Path) {
    try {
        return ReadFileBytesNoFollow(Path);
    } catch (const Exception&) {
        return "(unreadable)";
    }
}

bool Stands(const std::string& Path) {
    return ::GetFileAttributesW(W(Path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A fresh folder under the temporary folder, its name with letters beyond the ANSI code page, removed at the
// end with everything in it.
class Folder {
public:
    Folder() {
        wchar_t Base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, Base);
        std::random_device Seed;
        for (;;) {
            WidePath = Base + (L"corvala-café-ü✓-" + std::to_wstring(Seed() % 1000000));
            if (::CreateDirectoryW(WidePath.c_str(), nullptr))
                break;
            // Only a name already taken is worth another try: any other failure would repeat for ever.
            if (::GetLastError() != ERROR_ALREADY_EXISTS)
                throw std::runtime_error("cannot make a folder under the temporary folder");
        }
        Utf8Path = ToUtf8(WidePath);
    }
    ~Folder() { Remove(Utf8Path); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string operator/(const std::string& Name) const { return Utf8Path + "\\" + Name; }
    const std::wstring& Wide() const { return WidePath; }
    std::vector<std::string> Names() const {
        std::vector<std::string> Found;
        WIN32_FIND_DATAW Entry{};
        const HANDLE Listing = ::FindFirstFileW(W(Utf8Path + "\\*").c_str(), &Entry);
        if (Listing == INVALID_HANDLE_VALUE)
            return Found;
        do {
            const std::string Name = ToUtf8(Entry.cFileName);
            if (Name != "." && Name != "..")
                Found.push_back(Name);
        } while (::FindNextFileW(Listing, &Entry));
        ::FindClose(Listing);
        return Found;
    }

private:
    static void Remove(const std::string& Path) {
        WIN32_FIND_DATAW Entry{};
        const HANDLE Listing = ::FindFirstFileW(W(Path + "\\*").c_str(), &Entry);
        if (Listing != INVALID_HANDLE_VALUE) {
            do {
                const std::string Name = ToUtf8(Entry.cFileName);
                const std::string Whole = Path + "\\" + Name;
                ::SetFileAttributesW(W(Whole).c_str(), FILE_ATTRIBUTE_NORMAL);
                if (Name == "." || Name == "..")
                    continue;
                if ((Entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    !(Entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    Remove(Whole);
                else if (!::DeleteFileW(W(Whole).c_str()))
                    ::RemoveDirectoryW(W(Whole).c_str());
            } while (::FindNextFileW(Listing, &Entry));
            ::FindClose(Listing);
        }
        ::RemoveDirectoryW(W(Path).c_str());
    }
    std::wstring WidePath;
    std::string Utf8Path;
};

// False where none can be made (no developer mode or privilege; wine 8 says it made one and makes nothing).
bool MakeLink(const std::string& Link, const std::string& Target) {
    ::CreateSymbolicLinkW(W(Link).c_str(), W(Target).c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD Attributes = ::GetFileAttributesW(W(Link).c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

struct FaultAtStep {
    explicit FaultAtStep(FileStep Step) {
        SetFileFaultHook([Step](FileStep At, const std::string&) { return At == Step; });
    }
    ~FaultAtStep() { SetFileFaultHook(nullptr); }
};

TEST(WindowsFiles, SaveReplacesTheContentWholeAndLeavesNothingBeside) {
    Folder Here;
    const std::string Path = Here / "opts.inc";
    ASSERT_TRUE(ReplaceFileContent(Path, "first\r\n"));
    EXPECT_EQ(Get(Path), "first\r\n");
    const ReplaceResult Second = ReplaceFileContentIf(Path, "second\r\n", "first\r\n");
    EXPECT_TRUE(Second);
    EXPECT_EQ(Second.OtherNames, 0);
    EXPECT_EQ(Get(Path), "second\r\n");
    // Something else there now: nothing changes.
    EXPECT_EQ(ReplaceFileContentIf(Path, "third", "first\r\n").Status, ReplaceStatus::Changed);
    EXPECT_EQ(Get(Path), "second\r\n");
    EXPECT_EQ(Here.Names(), std::vector<std::string>{"opts.inc"});
}

// Each step that can fail leaves the old content and no temporary file.
TEST(WindowsFiles, AFailedStepLeavesTheFileAsItWas) {
    const struct {
        FileStep Step;
        ReplaceStatus Status;
    } Cases[] = {{FileStep::CreateTemp, ReplaceStatus::CannotCreate},
                 {FileStep::Write, ReplaceStatus::WriteFailed},
                 {FileStep::Sync, ReplaceStatus::WriteFailed},
                 {FileStep::Rename, ReplaceStatus::CannotReplace}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(static_cast<int>(C.Step));
        Folder Here;
        const std::string Path = Here / "opts.inc";
        Put(Path, "old");
        ReplaceResult Result;
        {
            const FaultAtStep Fault(C.Step);
            Result = ReplaceFileContent(Path, "new");
        }
        EXPECT_EQ(Result.Status, C.Status);
        EXPECT_EQ(Get(Path), "old");
        EXPECT_EQ(Here.Names(), std::vector<std::string>{"opts.inc"});
        // And the copies the same way.
        {
            const FaultAtStep Fault(C.Step);
            EXPECT_FALSE(WriteCopy(Here / "opts.bak", "copy", Path));
        }
        EXPECT_EQ(Here.Names(), std::vector<std::string>{"opts.inc"});
    }
}

// A hard link keeps the old content, as a snapshot does; the save says how many names kept it.
TEST(WindowsFiles, AFileWithASecondNameIsReplacedAndTheOtherNameKeepsItsContent) {
    Folder Here;
    const std::string Path = Here / "opts.inc";
    Put(Path, "old");
    ASSERT_TRUE(::CreateHardLinkW(W(Here / "snapshot.inc").c_str(), W(Path).c_str(), nullptr));
    EXPECT_TRUE(SameFile(Path, Here / "snapshot.inc"));
    const ReplaceResult Result = ReplaceFileContent(Path, "new");
    ASSERT_TRUE(Result);
    EXPECT_EQ(Result.OtherNames, 1);
    EXPECT_EQ(Get(Path), "new");
    EXPECT_EQ(Get(Here / "snapshot.inc"), "old");
    EXPECT_FALSE(SameFile(Path, Here / "snapshot.inc"));
}

// Names differ by letter case only: the same file, and a copy path that is the file itself is no copy.
TEST(WindowsFiles, NamesAreComparedWithoutLetterCase) {
    Folder Here;
    const std::string Path = Here / "Opts.inc";
    Put(Path, "content");
    EXPECT_TRUE(SameFile(Path, Here / "OPTS.INC"));
    EXPECT_FALSE(SameFile(Path, Here / "other.inc"));
    const FirstCopyResult Copy = MakeFirstCopy(Here / "opts.INC", "content", Path);
    EXPECT_EQ(Copy.Status, FirstCopyStatus::Kept);
    EXPECT_EQ(Here.Names(), std::vector<std::string>{"Opts.inc"});
}

// UTF-8 inside, UTF-16 at the call: the name on disk is the one the user sees, not its ANSI reading.
TEST(WindowsFiles, PathsBeyondTheAnsiCodePageKeepTheirNames) {
    Folder Here;
    const std::string Name = "naïve Ωmega ✓.inc";
    ASSERT_TRUE(ReplaceFileContent(Here / Name, "bytes"));
    EXPECT_NE(::GetFileAttributesW((Here.Wide() + L"\\naïve Ωmega ✓.inc").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Here.Names(), std::vector<std::string>{Name});
    EXPECT_EQ(ReadFileBytes(Here / Name), "bytes");
    EXPECT_TRUE(FileHolds(Here / Name, "bytes"));
    EXPECT_EQ(KindOfFile(Here / Name), FileKind::Regular);
    EXPECT_EQ(KindOfFile(Here / "missing.inc"), FileKind::None);
    // Both delimiters.
    std::string Forward = Here / Name;
    for (char& C : Forward)
        C = C == '\\' ? '/' : C;
    EXPECT_TRUE(FileExists(Forward));
    EXPECT_EQ(FolderOf(Forward) + "/" + Name, Forward);
}

TEST(WindowsFiles, TheDefaultCopyIsMadeOnceAndNeverReplaced) {
    Folder Here;
    const std::string Path = Here / "opts.inc";
    Put(Path, "original");
    EXPECT_EQ(MakeFirstCopy(Here / "opts.def", "original", Path).Status, FirstCopyStatus::Made);
    EXPECT_EQ(Get(Here / "opts.def"), "original");
    EXPECT_EQ(MakeFirstCopy(Here / "opts.def", "later", Path).Status, FirstCopyStatus::Kept);
    EXPECT_EQ(Get(Here / "opts.def"), "original");
    EXPECT_EQ(StandingOfCopy(Here / "opts.def", Path), CopyStanding::Own);
    std::string Bytes;
    unsigned Mode = 0;
    EXPECT_TRUE(ReadOwnCopy(Here / "opts.def", Path, Bytes, Mode));
    EXPECT_EQ(Bytes, "original");
    // The backup copy is replaced each time.
    EXPECT_TRUE(WriteCopy(Here / "opts.bak", "one", Path));
    EXPECT_TRUE(WriteCopy(Here / "opts.bak", "two", Path));
    EXPECT_EQ(Get(Here / "opts.bak"), "two");
    // A folder at the backup's name is told as such, not as access denied.
    ASSERT_TRUE(::CreateDirectoryW(W(Here / "folder.bak").c_str(), nullptr));
    const ReplaceResult InTheWay = WriteCopy(Here / "folder.bak", "one", Path);
    EXPECT_EQ(InTheWay.Status, ReplaceStatus::CannotReplace);
    EXPECT_EQ(InTheWay.Error, EISDIR);
    // A second name of another file is no copy of the user's: it stays, and is not read.
    Put(Here / "other", "other");
    ASSERT_TRUE(::CreateHardLinkW(W(Here / "linked.def").c_str(), W(Here / "other").c_str(), nullptr));
    EXPECT_EQ(StandingOfCopy(Here / "linked.def", Path), CopyStanding::SecondName);
    EXPECT_EQ(MakeFirstCopy(Here / "linked.def", "original", Path).Status, FirstCopyStatus::Foreign);
    EXPECT_FALSE(ReadOwnCopy(Here / "linked.def", Path, Bytes, Mode));
    EXPECT_EQ(Get(Here / "other"), "other");
}

// A symbolic link at a copy path is replaced itself, never followed to what it leads to.
TEST(WindowsFiles, AReparsePointAtTheCopyPathIsReplacedNotFollowed) {
    Folder Here;
    const std::string Path = Here / "opts.inc";
    Put(Path, "original");
    Put(Here / "secret", "secret");
    if (!MakeLink(Here / "opts.def", Here / "secret") || !MakeLink(Here / "opts.bak", Here / "secret"))
        GTEST_SKIP() << "symbolic links cannot be made here";
    EXPECT_THROW(ReadFileBytesNoFollow(Here / "opts.def"), Exception);
    EXPECT_EQ(StandingOfCopy(Here / "opts.def", Path), CopyStanding::NoCopy);
    std::string Bytes;
    unsigned Mode = 0;
    EXPECT_FALSE(ReadOwnCopy(Here / "opts.def", Path, Bytes, Mode));
    EXPECT_EQ(MakeFirstCopy(Here / "opts.def", "original", Path).Status, FirstCopyStatus::Made);
    EXPECT_TRUE(WriteCopy(Here / "opts.bak", "backup", Path));
    EXPECT_EQ(ReadFileBytes(Here / "secret"), "secret");
    for (const char* Copy : {"opts.def", "opts.bak"}) {
        const DWORD Attributes = ::GetFileAttributesW(W(Here / Copy).c_str());
        EXPECT_EQ(Attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << Copy;
    }
    EXPECT_EQ(Get(Here / "opts.def"), "original");
    EXPECT_EQ(Get(Here / "opts.bak"), "backup");
    // The options file itself follows its link: the target's content is replaced, the link stays.
    ASSERT_TRUE(MakeLink(Here / "via.inc", Path));
    ASSERT_TRUE(ReplaceFileContent(Here / "via.inc", "through the link"));
    EXPECT_EQ(ReadFileBytes(Path), "through the link");
    EXPECT_NE(::GetFileAttributesW(W(Here / "via.inc").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

// The mark says not to change the file: the save fails and says why, the file keeps its content.
TEST(WindowsFiles, AReadOnlyFileIsNotReplaced) {
    Folder Here;
    const std::string Path = Here / "opts.inc";
    Put(Path, "old");
    ASSERT_TRUE(::SetFileAttributesW(W(Path).c_str(), FILE_ATTRIBUTE_READONLY));
    const ReplaceResult Result = ReplaceFileContent(Path, "new");
    EXPECT_FALSE(Result);
    EXPECT_EQ(Result.Error, EACCES);
    EXPECT_EQ(Get(Path), "old");
    EXPECT_EQ(Here.Names(), std::vector<std::string>{"opts.inc"});
    // Its copies can be replaced later: they do not take the mark.
    EXPECT_TRUE(WriteCopy(Here / "opts.bak", "old", Path));
    EXPECT_EQ(::GetFileAttributesW(W(Here / "opts.bak").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

std::string DaclText(const std::string& Path) {
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    if (::GetNamedSecurityInfoW(W(Path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                nullptr, nullptr, &Descriptor) != ERROR_SUCCESS)
        return "(none)";
    SECURITY_DESCRIPTOR_CONTROL Control = 0;
    DWORD Revision = 0;
    ::GetSecurityDescriptorControl(Descriptor, &Control, &Revision);
    PACL Dacl = nullptr;
    BOOL Present = FALSE, Defaulted = FALSE;
    ::GetSecurityDescriptorDacl(Descriptor, &Present, &Dacl, &Defaulted);
    std::string Text = (Control & SE_DACL_PROTECTED) ? "protected" : "inherits";
    if (Present && Dacl) {
        for (DWORD At = 0; At < Dacl->AceCount; ++At) {
            ACCESS_ALLOWED_ACE* Ace = nullptr;
            if (::GetAce(Dacl, At, reinterpret_cast<void**>(&Ace)))
                Text += " " + std::to_string(Ace->Header.AceType) + ":" + std::to_string(Ace->Mask);
        }
    }
    ::LocalFree(Descriptor);
    return Text;
}

// Access rules of the user's own: only the user and Everyone's read, protected from the folder's.
bool GiveOwnRules(const std::string& Path) {
    HANDLE Token = nullptr;
    char Buffer[256];
    DWORD Size = 0;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &Token) ||
        !::GetTokenInformation(Token, TokenUser, Buffer, sizeof Buffer, &Size))
        return false;
    ::CloseHandle(Token);
    SID_IDENTIFIER_AUTHORITY World = SECURITY_WORLD_SID_AUTHORITY;
    PSID Everyone = nullptr;
    ::AllocateAndInitializeSid(&World, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &Everyone);
    EXPLICIT_ACCESSW Access[2]{};
    const PSID Sids[2] = {reinterpret_cast<TOKEN_USER*>(Buffer)->User.Sid, Everyone};
    const DWORD Rights[2] = {GENERIC_ALL, GENERIC_READ};
    for (int At = 0; At < 2; ++At) {
        Access[At].grfAccessPermissions = Rights[At];
        Access[At].grfAccessMode = SET_ACCESS;
        Access[At].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        Access[At].Trustee.ptstrName = reinterpret_cast<LPWSTR>(Sids[At]);
    }
    PACL Acl = nullptr;
    const bool Made = ::SetEntriesInAclW(2, Access, nullptr, &Acl) == ERROR_SUCCESS &&
                      ::SetNamedSecurityInfoW(const_cast<wchar_t*>(W(Path).c_str()), SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                              nullptr, nullptr, Acl, nullptr) == ERROR_SUCCESS;
    ::LocalFree(Acl);
    ::FreeSid(Everyone);
    return Made;
}

TEST(WindowsFiles, TheSaveAndTheCopiesKeepTheFilesAccessRules) {
    Folder Here;
    const std::string Path = Here / "opts.inc";
    Put(Path, "old");
    ASSERT_TRUE(GiveOwnRules(Path));
    const std::string Rules = DaclText(Path);
    if (!Rules.starts_with("protected"))
        GTEST_SKIP() << "the file system keeps no access rules of a file's own (wine 8 does not): " << Rules;
    ASSERT_TRUE(ReplaceFileContent(Path, "new"));
    EXPECT_EQ(DaclText(Path), Rules);
    ASSERT_TRUE(WriteCopy(Here / "opts.bak", "old", Path));
    EXPECT_EQ(DaclText(Here / "opts.bak"), Rules);
    ASSERT_EQ(MakeFirstCopy(Here / "opts.def", "old", Path).Status, FirstCopyStatus::Made);
    EXPECT_EQ(DaclText(Here / "opts.def"), Rules);
}

// A pipe or a device is never read as a file, nor opened where its name tells what it is.
TEST(WindowsFiles, PipesAndDevicesAreRefused) {
    const std::string Pipe = "\\\\.\\pipe\\corvala-test-" + std::to_string(::GetCurrentProcessId());
    const HANDLE Server = ::CreateNamedPipeW(W(Pipe).c_str(), PIPE_ACCESS_DUPLEX,
                                             PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 512, 512, 0, nullptr);
    ASSERT_NE(Server, INVALID_HANDLE_VALUE);
    for (const std::string& Path : {Pipe, std::string("NUL"), std::string("C:\\somewhere\\con.inc"),
                                    std::string("\\\\.\\C:"), std::string("COM1")}) {
        SCOPED_TRACE(Path);
        EXPECT_THROW(ReadFileBytes(Path), Exception);
        EXPECT_EQ(KindOfFile(Path), FileKind::Other);
        EXPECT_TRUE(LeadsIntoSystemFolders(Path));
        EXPECT_FALSE(ReplaceFileContent(Path, "x"));
        try {
            SaveLock Lock(Path);
            ADD_FAILURE() << "a save lock was had";
        } catch (const Exception& E) {
            EXPECT_EQ(
                std::string(E.what()),
                "The options file \"" + Path +
                    "\" leads to a device (such as CON, NUL or COM1) or a pipe rather than a file, and "
                    "this program writes only to files. Save a copy of the file in a folder of your own "
                    "and open that");
        }
    }
    // Nobody connected to the pipe meanwhile.
    EXPECT_FALSE(::ConnectNamedPipe(Server, nullptr));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PIPE_LISTENING));
    ::CloseHandle(Server);
    EXPECT_FALSE(LeadsIntoSystemFolders("C:\\Users\\someone\\opts.inc"));
    EXPECT_FALSE(LeadsIntoSystemFolders("\\\\?\\C:\\Users\\someone\\opts.inc"));
}

// The tool this one replaces wrote its settings in the ANSI code page: such a path still leads to its file,
// and one in UTF-8, as this program writes it, is left as it is.
TEST(WindowsFiles, ASettingsPathInTheAnsiCodePageStillLeadsToItsFile) {
    wchar_t Base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, Base);
    const std::wstring Wide =
        Base + (L"corvala-caf\u00e9-" + std::to_wstring(::GetCurrentProcessId()) + L".inc");
    const std::string Path = ToUtf8(Wide);
    Put(Path, "x");
    std::string Ansi(MAX_PATH * 2, '\0');
    BOOL Lost = FALSE;
    Ansi.resize(
        static_cast<std::size_t>(::WideCharToMultiByte(CP_ACP, 0, Wide.c_str(), -1, Ansi.data(),
                                                       static_cast<int>(Ansi.size()), nullptr, &Lost)) -
        1);
    if (Lost || Ansi == Path) {
        ::DeleteFileW(Wide.c_str());
        GTEST_SKIP() << "the ANSI code page here holds no \"\u00e9\" of its own";
    }
    const std::string Ini = Path + ".ini";
    Put(Ini, "[General]\r\npath=" + Ansi + "\r\n");
    const std::string Stored = IniFile(Ini).ReadString("General", "path", "");
    EXPECT_EQ(Stored, Ansi);
    EXPECT_EQ(PathFromSettings(Stored), Path);
    EXPECT_TRUE(FileExists(PathFromSettings(Stored)));
    EXPECT_EQ(PathFromSettings(Path), Path);
    EXPECT_EQ(PathFromSettings("C:\\plain\\opts.inc"), "C:\\plain\\opts.inc");
    ::DeleteFileW(Wide.c_str());
    ::DeleteFileW(ToUtf16(Ini).c_str());
}

// One save at a time: a second lock on the same file waits, then gives up naming the lock file.
TEST(WindowsFiles, TheSaveLockKeepsASecondSaveOut) {
    Folder Here;
    const std::string Path = Here / "opts.inc";
    Put(Path, "content");
    {
        SaveLock First(Path);
        EXPECT_TRUE(Stands(First.LockPath()));
        try {
            SaveLock Second(Path, std::chrono::milliseconds(200));
            ADD_FAILURE() << "a second lock was had";
        } catch (const Exception& E) {
            EXPECT_NE(std::string(E.what()).find("is still locked"), std::string::npos) << E.what();
        }
        First.Suspend();
        { SaveLock Meanwhile(Path, std::chrono::milliseconds(200)); }
        First.Resume();
        EXPECT_FALSE(First.HalfWritten());
    }
    SaveLock Again(Path, std::chrono::milliseconds(200));
    EXPECT_FALSE(LeftHalfWritten(Path + ".other"));
}

} // namespace
