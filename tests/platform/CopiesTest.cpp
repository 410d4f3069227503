/*
 * Runs the file layer against real files in a temporary folder and checks what a save, a restore
 * or a race leaves there. Most saves go through SaveLikeTheWindow, which reads the old text, makes
 * the default copy, writes the backup and then replaces the file, and reports the outcome as a
 * string. Errors and badly timed changes come from a fault hook that is shared by whatever runs
 * next, so it has to be cleared after use. Child processes stand in for other users, for rival
 * instances and for a run that is killed. Checks that need two owners run only as root.
 */
#include "TestSupport.h"
#include "model/Exception.h"
#include "platform/FileIo.h"
#include "platform/SaveLock.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Follows links to their target. Info starts zeroed, so for a path that cannot be looked up
// S_ISREG is false and the owner reads as 0.
struct stat StatOf(const std::string& Path) {
    struct stat Info {};
    ::stat(Path.c_str(), &Info);
    return Info;
}

// Looks at the entry itself and not at what it points to. With StatOf, a link left standing at
// opts.bak would pass for a regular file.
struct stat LinkStatOf(const std::string& Path) {
    struct stat Info {};
    ::lstat(Path.c_str(), &Info);
    return Info;
}

// Gives "(none)" whenever the value cannot be read, be it absent or longer than the 256 bytes
// here. The ACLs compared below take 44 bytes, so they fit.
std::string Xattr(const std::string& Path, const char* Name) {
    char Value[256];
    const ssize_t Size = ::getxattr(Path.c_str(), Name, Value, sizeof Value);
    return Size < 0 ? std::string("(none)") : std::string(Value, static_cast<std::size_t>(Size));
}

// An access ACL in the kernel's own form: user::rw-, user:<Uid>:rw-, group::r--, mask::rw-, other::---.
std::string AccessAcl(std::uint32_t Uid) {
    std::string Bytes;
    // Appends the lowest byte first, which the kernel's form asks for whatever the machine's own
    // byte order: Put(2, 4) gives 02 00 00 00.
    const auto Put = [&](std::uint32_t Value, int Size) {
        for (int I = 0; I < Size; ++I)
            Bytes += static_cast<char>((Value >> (8 * I)) & 0xff);
    };
    Put(2, 4);
    // The kernel wants the entries in this order of tags. An Id of ~0u means the entry names
    // nobody; only the second one names a user. With a mask present, the group bits of the file
    // mode show the mask, so this ACL reads as mode 0660.
    const struct {
        std::uint16_t Tag, Perm;
        std::uint32_t Id;
    } Entries[] = {{0x01, 6, ~0u}, {0x02, 6, Uid}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
    for (const auto& E : Entries) {
        Put(E.Tag, 2);
        Put(E.Perm, 2);
        Put(E.Id, 4);
    }
    return Bytes;
}

// The file layer's part of a Save, in the window's order.
std::string SaveLikeTheWindow(const std::string& Path, const std::string& Bytes) {
    // Read once, so the default copy and the backup both hold the same old text even if the file
    // changes meanwhile. A file that cannot be read throws here, before anything is written.
    const std::string Old = ReadFileBytes(Path);
    const std::string Backup = fs::path(Path).replace_extension(".bak").string();
    const std::string Default = fs::path(Path).replace_extension(".def").string();
    // Has to come before the writes: a backup that is the options file itself would keep nothing
    // of the old text. A refusal here leaves no default copy behind either. A backup path whose
    // stat fails with an I/O error is refused in the same way.
    if (SameFile(Backup, Path))
        return "backup refused";
    // The default copy comes first of the writes, so when it fails neither the backup nor the
    // options file has been touched.
    const FirstCopyResult First = MakeFirstCopy(Default, Old, Path);
    // The result counts as false only on failure, and Error is then an errno value: a folder in
    // the way gives "Is a directory". A copy that was kept or left alone counts as success.
    if (!First)
        return std::string("default failed: ") + std::strerror(First.Error);
    // The old text must be in the backup before the next step replaces it.
    if (!WriteCopy(Backup, Old, Path))
        return "backup failed";
    if (!ReplaceFileContent(Path, Bytes))
        return "write failed";
    switch (First.Status) {
    case FirstCopyStatus::Made:
        return "saved, default made";
    case FirstCopyStatus::Foreign:
        return "saved, default left alone";
    // What remains after Made and Foreign is a default copy that was already there and accepted.
    default:
        return "saved, default kept";
    }
}

// Tells whether the kernel stops users from linking files they could not write. A setting that is
// missing or unreadable counts as not protected. Several expected outcomes below depend on this
// answer, so the tests hold on either kind of machine.
bool HardLinksProtected() {
    std::ifstream Setting("/proc/sys/fs/protected_hardlinks");
    int Value = 0;
    return Setting >> Value && Value == 1;
}

// Restore's file layer: the default copy read as the user's own, then put in place.
bool Restored(const std::string& Copy, const std::string& Original) {
    std::string Bytes;
    unsigned Mode = 0;
    // The order matters: when the copy is refused, && stops before the original is touched. Mode
    // comes out of the read and goes into the replacement.
    return ReadOwnCopy(Copy, Original, Bytes, Mode) && ReplaceFileContent(Original, Bytes, Mode);
}

// One save and what surrounds it. Arrange runs once opts.inc and secret exist, and Check runs
// after the save, when the fault hook is cleared.
struct Case {
    std::string Label;
    std::function<std::string(TempDir&)> Arrange; // "" to run, else the reason to skip
    // Compared word for word with what SaveLikeTheWindow returns.
    std::string Outcome;
    std::function<void(TempDir&)> Check;
};
CORVALA_PRINT_LABEL(Case)

class FileLayer : public testing::TestWithParam<Case> {
protected:
    // The test body may leave early, by a skip or an exception, with a hook still set. Without
    // this the next case would inherit its faults.
    void TearDown() override { SetFileFaultHook(nullptr); }
};

// The common course of the cases: plant files, save "new" over "old", then look at the folder. Two
// checks hold for every case, whatever its outcome: the file that links point to is unchanged, and
// no temporary file remains.
TEST_P(FileLayer, Save) {
    const Case& C = GetParam();
    TempDir Dir;
    // Target for the planted links. A write that followed one of them would change this text.
    WriteAll(Dir / "secret", "secret");
    WriteAll(Dir / "opts.inc", "old");
    if (const std::string Skip = C.Arrange(Dir); !Skip.empty())
        GTEST_SKIP() << Skip;
    EXPECT_EQ(SaveLikeTheWindow(Dir / "opts.inc", "new"), C.Outcome);
    // The faults are meant for the save alone, not for the checks that follow.
    SetFileFaultHook(nullptr);
    EXPECT_EQ(ReadAll(Dir / "secret"), "secret");
    C.Check(Dir);
    // Temporary files have names that begin with a dot, while the names the cases plant do not, so
    // the first character is enough to tell a leftover.
    for (const auto& Entry : fs::directory_iterator(Dir.Path()))
        EXPECT_NE(Entry.path().filename().string().front(), '.') << "left behind: " << Entry.path();
}

const auto Nothing = [](TempDir&) { return std::string(); };

void ExpectSaved(TempDir& Dir) {
    EXPECT_EQ(ReadAll(Dir / "opts.inc"), "new");
    // A link to some file that reads "old" would pass the text check below, so the kind of the
    // entry is checked first, without following links.
    EXPECT_TRUE(S_ISREG(LinkStatOf(Dir / "opts.bak").st_mode));
    EXPECT_EQ(ReadAll(Dir / "opts.bak"), "old");
}

void ExpectSavedWithFreshDefault(TempDir& Dir) {
    ExpectSaved(Dir);
    EXPECT_TRUE(S_ISREG(LinkStatOf(Dir / "opts.def").st_mode));
    EXPECT_EQ(ReadAll(Dir / "opts.def"), "old");
}

// For saves that stop before the replacement. It looks at the options file only, as the cases
// differ in what stands beside it.
void ExpectUnchanged(TempDir& Dir) {
    EXPECT_EQ(ReadAll(Dir / "opts.inc"), "old");
}

// The labels are sentences, which gtest does not accept as test names, so the cases keep its
// default numbered names.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileLayer,
    testing::Values(
        Case{"plain first save", Nothing, "saved, default made", ExpectSavedWithFreshDefault},
        Case{"link at the backup path is replaced, its target untouched",
             [](TempDir& Dir) {
                 fs::create_symlink(Dir / "secret", Dir / "opts.bak");
                 return std::string();
             },
             "saved, default made", ExpectSavedWithFreshDefault},
        Case{"dangling link at the backup path creates nothing at its target",
             [](TempDir& Dir) {
                 // Opening such a link to create a file would make the file "nowhere", so its
                 // absence shows that the link was not followed.
                 fs::create_symlink(Dir / "nowhere", Dir / "opts.bak");
                 return std::string();
             },
             "saved, default made",
             [](TempDir& Dir) {
                 ExpectSaved(Dir);
                 EXPECT_FALSE(fs::exists(Dir / "nowhere"));
             }},
        Case{"link at the default path is no default copy and is replaced",
             [](TempDir& Dir) {
                 // Seen through the link there is a readable file here, so a check that follows
                 // links would take "secret" for the default copy and keep it.
                 fs::create_symlink(Dir / "secret", Dir / "opts.def");
                 return std::string();
             },
             "saved, default made", ExpectSavedWithFreshDefault},
        Case{"dangling link at the default path",
             [](TempDir& Dir) {
                 fs::create_symlink(Dir / "nowhere", Dir / "opts.def");
                 return std::string();
             },
             "saved, default made",
             [](TempDir& Dir) {
                 ExpectSavedWithFreshDefault(Dir);
                 EXPECT_FALSE(fs::exists(Dir / "nowhere"));
             }},
        Case{"pipe at the default path is replaced",
             [](TempDir& Dir) {
                 ::mkfifo((Dir / "opts.def").c_str(), 0600);
                 return std::string();
             },
             "saved, default made", ExpectSavedWithFreshDefault},
        Case{"folder at the default path fails",
             [](TempDir& Dir) {
                 // A file cannot be renamed over a folder. The save ends with that error before
                 // the backup is written.
                 fs::create_directory(Dir / "opts.def");
                 return std::string();
             },
             "default failed: Is a directory", ExpectUnchanged},
        Case{"an existing default copy is kept",
             [](TempDir& Dir) {
                 // Differs from the "old" a fresh copy would hold, so an overwritten copy would
                 // show.
                 WriteAll(Dir / "opts.def", "first");
                 return std::string();
             },
             "saved, default kept",
             [](TempDir& Dir) {
                 ExpectSaved(Dir);
                 EXPECT_EQ(ReadAll(Dir / "opts.def"), "first");
             }},
        // Protected hard links let nobody link a file they could not write, as a snapshot's links are made.
        Case{"a default copy with a second name is the copy only where hard links are protected; never "
             "replaced",
             [](TempDir& Dir) {
                 ::link((Dir / "secret").c_str(), (Dir / "opts.def").c_str());
                 return std::string();
             },
             HardLinksProtected() ? "saved, default kept" : "saved, default left alone",
             [](TempDir& Dir) {
                 // The backup is renewed with every save, while the default copy stays as it is.
                 ExpectSaved(Dir);
                 // Holds for both outcomes: kept as a copy or left alone as foreign, the file
                 // still reads "secret".
                 EXPECT_EQ(ReadAll(Dir / "opts.def"), "secret");
             }},
        Case{"a default copy another user put there first is no copy, and is left alone",
             [](TempDir& Dir) {
                 // A text returned from Arrange skips the case with that text as the reason.
                 if (::geteuid() != 0)
                     return std::string("only root can give a file to another user");
                 WriteAll(Dir / "opts.def", "planted");
                 ::chown((Dir / "opts.def").c_str(), 4321, 4321);
                 return std::string();
             },
             "saved, default left alone",
             [](TempDir& Dir) {
                 ExpectSaved(Dir);
                 EXPECT_EQ(ReadAll(Dir / "opts.def"), "planted");
                 // A file rewritten by this process as its own would belong to root, so the owner
                 // shows that it was left alone.
                 EXPECT_EQ(StatOf(Dir / "opts.def").st_uid, 4321u);
             }},
        Case{"a stat error on the default path is no missing file",
             [](TempDir& Dir) {
                 WriteAll(Dir / "opts.def", "first");
                 // Returning true makes the step fail with an I/O error. Taking that for "no such
                 // file" would let a fresh copy replace "first". Def is captured by value, because
                 // the hook runs after Arrange has returned.
                 SetFileFaultHook([Def = Dir / "opts.def"](FileStep Step, const std::string& Path) {
                     return Step == FileStep::Stat && Path == Def;
                 });
                 return std::string();
             },
             "default failed: Input/output error",
             [](TempDir& Dir) {
                 ExpectUnchanged(Dir);
                 EXPECT_EQ(ReadAll(Dir / "opts.def"), "first");
             }},
        Case{"a stat error on the backup path refuses the backup",
             [](TempDir& Dir) {
                 // Here the failed stat leaves it unknown whether the backup is the options file,
                 // and the answer is to refuse.
                 SetFileFaultHook([Bak = Dir / "opts.bak"](FileStep Step, const std::string& Path) {
                     return Step == FileStep::Stat && Path == Bak;
                 });
                 return std::string();
             },
             "backup refused", ExpectUnchanged},
        Case{"backup path that is the options file by a hard link",
             [](TempDir& Dir) {
                 fs::create_hard_link(Dir / "opts.inc", Dir / "opts.bak");
                 return std::string();
             },
             "backup refused", ExpectUnchanged},
        Case{"backup path that is a link to the options file",
             [](TempDir& Dir) {
                 // The target is relative to the folder the link stands in, so this is the options
                 // file itself.
                 fs::create_symlink("opts.inc", Dir / "opts.bak");
                 return std::string();
             },
             "backup refused", ExpectUnchanged},
        Case{"a second hard link, as a snapshot makes it, keeps the old text",
             [](TempDir& Dir) {
                 // The save puts a new file in place by renaming, so the second name goes on
                 // holding the old file with the old text. Writing into the existing file would
                 // change both names.
                 fs::create_hard_link(Dir / "opts.inc", Dir / "snapshot.inc");
                 return std::string();
             },
             "saved, default made",
             [](TempDir& Dir) {
                 ExpectSavedWithFreshDefault(Dir);
                 EXPECT_EQ(ReadAll(Dir / "snapshot.inc"), "old");
                 // Different inodes show that the two names no longer share a file.
                 EXPECT_NE(StatOf(Dir / "snapshot.inc").st_ino, StatOf(Dir / "opts.inc").st_ino);
             }},
        Case{"default path that is the options file by a hard link gets a copy of its own",
             [](TempDir& Dir) {
                 // A second name of the options file would not keep the old text by itself, so it
                 // does not count as an existing copy and is replaced by a real one.
                 fs::create_hard_link(Dir / "opts.inc", Dir / "opts.def");
                 return std::string();
             },
             "saved, default made", ExpectSavedWithFreshDefault},
        Case{"ACL and extended attribute are kept on the file and its copies",
             [](TempDir& Dir) {
                 // User 1 gets an entry of its own, so losing the ACL could not be hidden by equal
                 // mode bits.
                 const std::string Acl = AccessAcl(1);
                 if (::setxattr((Dir / "opts.inc").c_str(), "user.corvala.note", "kept", 4, 0) != 0)
                     return "no user extended attributes here: " + std::string(std::strerror(errno));
                 if (::setxattr((Dir / "opts.inc").c_str(), "system.posix_acl_access", Acl.data(), Acl.size(),
                                0) != 0)
                     return "no ACLs here: " + std::string(std::strerror(errno));
                 return std::string();
             },
             "saved, default made",
             [](TempDir& Dir) {
                 ExpectSavedWithFreshDefault(Dir);
                 for (const char* Name : {"opts.inc", "opts.bak", "opts.def"}) {
                     EXPECT_EQ(Xattr(Dir / Name, "user.corvala.note"), "kept") << Name;
                     EXPECT_EQ(Xattr(Dir / Name, "system.posix_acl_access"), AccessAcl(1)) << Name;
                     // The ACL gives rw- to the owner, rw- as the mask and nothing to others. The
                     // mask shows in the group bits, hence 0660, though the group's own entry is
                     // only r--.
                     EXPECT_EQ(StatOf(Dir / Name).st_mode & 0777, 0660u) << Name;
                 }
             }},
        Case{"link loop at the backup path is replaced",
             [](TempDir& Dir) {
                 // A link to itself cannot be followed, so looking it up fails with a loop error.
                 // That must not be taken for the kind of stat error that refuses the backup.
                 fs::create_symlink("opts.bak", Dir / "opts.bak");
                 return std::string();
             },
             "saved, default made", ExpectSavedWithFreshDefault},
        Case{"link at the backup path to a name too long to look up is replaced",
             [](TempDir& Dir) {
                 // A name may have at most 255 bytes on the usual Linux file systems, so following
                 // this link fails on the length of the name.
                 fs::create_symlink(std::string(300, 'n'), Dir / "opts.bak");
                 return std::string();
             },
             "saved, default made", ExpectSavedWithFreshDefault},
        Case{"the folder's default ACL gives the file and its copies no readers they did not have",
             [](TempDir& Dir) {
                 ::chmod((Dir / "opts.inc").c_str(), 0640);
                 // Set on the folder, this ACL is inherited by files created in it afterwards. The
                 // options file was there before and has none, so a new file must drop what it
                 // inherits, or user 1 could read the text after the save.
                 const std::string Acl = AccessAcl(1);
                 if (::setxattr(Dir.Path().c_str(), "system.posix_acl_default", Acl.data(), Acl.size(), 0) !=
                     0)
                     return "no ACLs here: " + std::string(std::strerror(errno));
                 return std::string();
             },
             "saved, default made",
             [](TempDir& Dir) {
                 ExpectSavedWithFreshDefault(Dir);
                 for (const char* Name : {"opts.inc", "opts.bak", "opts.def"}) {
                     EXPECT_EQ(Xattr(Dir / Name, "system.posix_acl_access"), "(none)") << Name;
                     // With an inherited ACL the group bits would show its mask, so the plain 0640
                     // is checked as well.
                     EXPECT_EQ(StatOf(Dir / Name).st_mode & 0777, 0640u) << Name;
                 }
             }},
        Case{"a foreign owner and group are kept",
             [](TempDir& Dir) {
                 if (::geteuid() != 0)
                     return std::string("only root can give a file to another user");
                 ::chown((Dir / "opts.inc").c_str(), 4321, 4322);
                 ::chmod((Dir / "opts.inc").c_str(), 02640);
                 return std::string();
             },
             "saved, default made",
             [](TempDir& Dir) {
                 ExpectSavedWithFreshDefault(Dir);
                 for (const char* Name : {"opts.inc", "opts.bak", "opts.def"}) {
                     const struct stat Info = StatOf(Dir / Name);
                     EXPECT_EQ(Info.st_uid, 4321u) << Name;
                     EXPECT_EQ(Info.st_gid, 4322u) << Name;
                     // The mask 07777 takes in the set-group-ID bit as well, which is the leading
                     // 2 of 02640; 0777 would not notice its loss.
                     EXPECT_EQ(Info.st_mode & 07777, 02640u) << Name;
                 }
             }}));

// A temporary name made by adding to the file's own name would exceed the limit of 255 bytes here.
// The sizes include ".inc": 251 letters and 4 characters make 255.
TEST(FileLayerNames, LongestNamesSave) {
    TempDir Dir;
    for (const std::size_t Size : {250u, 255u}) {
        const std::string Path = Dir / (std::string(Size - 4, 'n') + ".inc");
        WriteAll(Path, "old");
        EXPECT_EQ(SaveLikeTheWindow(Path, "new"), "saved, default made") << Size;
        EXPECT_EQ(ReadAll(Path), "new");
    }
    // The prefix does not grow with the file's name: for a name of 255 letters it still stays
    // under 32 characters with six more added.
    EXPECT_LT(TemporaryPrefix(Dir / std::string(255, 'n')).size() + 6, 32u);
}

// Runs Body in a child process as another user, for a file whose owner this process cannot give away.
int AsOtherUser(uid_t Uid, const std::function<bool()>& Body) {
    const pid_t Child = ::fork();
    if (Child == 0) {
        // The group has to change first, since after setuid the process is no longer root and may
        // not change it. The child ends by _exit, so it does not run the parent's destructors,
        // which would otherwise clean up the parent's folder.
        const bool Done = ::setgid(Uid) == 0 && ::setuid(Uid) == 0 && Body();
        ::_exit(Done ? 0 : 1);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    // Gives 0 when Body succeeded, 1 when it or the change of user failed, and -1 when a signal
    // ended the child.
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST(FileLayerOwners, FileOfAnotherOwnerIsWrittenInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    TempDir Dir;
    ::chmod(Dir.Path().c_str(), 0777);
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "old");
    ::chown(Path.c_str(), 4321, 4321);
    ::chmod(Path.c_str(), 0666);
    // Taken before the write, to tell a rewritten file from one that was replaced.
    const ino_t Inode = StatOf(Path).st_ino;
    // User 5432 may write the file, whose mode is 0666, and may create files in the folder, whose
    // mode is 0777. What it cannot do is give a new file to user 4321, so a replacement would
    // change the owner. Writing into the existing file keeps it.
    EXPECT_EQ(AsOtherUser(5432, [&] { return static_cast<bool>(ReplaceFileContent(Path, "new, longer")); }),
              0);
    EXPECT_EQ(ReadAll(Path), "new, longer");
    EXPECT_EQ(StatOf(Path).st_ino, Inode);
    EXPECT_EQ(StatOf(Path).st_uid, 4321u);
    // The options file is the only entry: the attempt at a new file left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), {}), 1);
}

// A user who may read another's file but cannot give a copy its owner: the copy must not open to a
// group the file was closed to.
TEST(FileLayerOwners, CopyOfAnotherOwnersFileOpensToNoOtherGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    // The saver is user 5432 with group 5432 and membership of 4321. In the second case it cannot
    // give the copy group 4322, so the copy has group 5432, to which the file was closed. The
    // group bits go, and the set-group-ID bit with them: 02664 becomes 0604.
    const struct {
        gid_t FileGroup;
        unsigned FileMode;
        gid_t CopyGroup;
        unsigned CopyMode;
    } Cases[] = {
        {4321, 0660, 4321, 0660},  // the saver is a member of the file's group: it is kept
        {4322, 02664, 5432, 0604}, // not a member: no group may read the copy
    };
    for (const auto& C : Cases) {
        TempDir Dir;
        ::chmod(Dir.Path().c_str(), 0777);
        const std::string Path = Dir / "opts.inc";
        WriteAll(Path, "old");
        ::chown(Path.c_str(), 4321, C.FileGroup);
        ::chmod(Path.c_str(), C.FileMode);
        const pid_t Child = ::fork();
        if (Child == 0) {
            const gid_t Member = 4321;
            // The order is forced, as each of these steps needs root and setuid gives that up.
            // Without setgroups the child would keep the supplementary groups of the parent.
            const bool Done = ::setgroups(1, &Member) == 0 && ::setgid(5432) == 0 && ::setuid(5432) == 0 &&
                              WriteCopy(Dir / "opts.bak", "old", Path) &&
                              MakeFirstCopy(Dir / "opts.def", "old", Path).Status == FirstCopyStatus::Made;
            ::_exit(Done ? 0 : 1);
        }
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        // The checks below read files the child made, so they make sense only if it got through
        // every step.
        ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << C.FileGroup;
        for (const char* Name : {"opts.bak", "opts.def"}) {
            const struct stat Info = StatOf(Dir / Name);
            EXPECT_EQ(Info.st_uid, 5432u) << Name;
            EXPECT_EQ(Info.st_gid, C.CopyGroup) << Name;
            EXPECT_EQ(Info.st_mode & 07777, C.CopyMode) << Name << " of group " << C.FileGroup;
            EXPECT_EQ(ReadAll(Dir / Name), "old") << Name;
        }
    }
}

// Records what the in-place write told it.
struct JournalLog : InPlaceJournal {
    // Gets the whole old text and the new text in pieces, which are joined here so that the log
    // does not depend on how the text is divided.
    bool Begin(const std::string& Old, const ContentPieces& New) override {
        Log += "begin " + Old + " -> ";
        for (const std::string_view Piece : New.Pieces())
            Log += Piece;
        Log += "; ";
        // Answering false means the record could not be made, and the write must then end as
        // NotRecorded with the file unchanged.
        return Accept;
    }
    void End() override { Log += "end"; }
    bool Accept = true;
    // Both calls go into one string, so their order is checked along with their content. A log
    // without "end" means the record was left open.
    std::string Log;
};

// Each case names the steps that fail. The owner step fails in all of them, which is what turns
// the save into an in-place write; the further faults hit that write.
TEST(FileLayerInPlace, AnInPlaceWriteIsJournalledAndAFailedOnePutsTheOldBytesBack) {
    const struct {
        std::vector<FileStep> Faults;
        bool Accept;
        ReplaceStatus Status;
        std::string File, Log;
    } Cases[] = {
        {{FileStep::Owner}, true, ReplaceStatus::Done, "new", "begin old text -> new; end"},
        {{FileStep::Owner, FileStep::Write},
         true,
         ReplaceStatus::WriteFailed,
         "old text",
         "begin old text -> new; end"},
        {{FileStep::Owner, FileStep::Sync},
         true,
         ReplaceStatus::WriteFailed,
         "old text",
         "begin old text -> new; end"},
        // The record stays: whoever comes next finds the file may be damaged.
        {{FileStep::Owner, FileStep::Write, FileStep::PutBack},
         true,
         ReplaceStatus::PutBackFailed,
         "old text",
         "begin old text -> new; "},
        // What cannot be recorded is not written.
        {{FileStep::Owner}, false, ReplaceStatus::NotRecorded, "old text", "begin old text -> new; "},
    };
    for (const auto& C : Cases) {
        TempDir Dir;
        WriteAll(Dir / "opts.inc", "old text");
        const ino_t Inode = StatOf(Dir / "opts.inc").st_ino;
        // The hook looks at the step alone, so a listed step fails on whatever path it is reached.
        // It refers to C and must be cleared before the loop moves on.
        SetFileFaultHook([&](FileStep At, const std::string&) {
            return std::find(C.Faults.begin(), C.Faults.end(), At) != C.Faults.end();
        });
        JournalLog Journal;
        Journal.Accept = C.Accept;
        const ReplaceResult Result = ReplaceFileContent(Dir / "opts.inc", "new", 0666, &Journal);
        SetFileFaultHook(nullptr);
        SCOPED_TRACE(C.Log);
        EXPECT_EQ(Result.Status, C.Status);
        EXPECT_EQ(ReadAll(Dir / "opts.inc"), C.File);
        EXPECT_EQ(Journal.Log, C.Log);
        // The same inode in every case, failed ones included, shows that the file was never
        // swapped for another.
        EXPECT_EQ(StatOf(Dir / "opts.inc").st_ino, Inode);
        EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), {}), 1);
    }
}

TEST(FileLayerRestore, OnlyARegularDefaultCopyIsRead) {
    TempDir Dir;
    WriteAll(Dir / "secret", "secret");
    WriteAll(Dir / "opts.inc", "current");
    fs::create_symlink(Dir / "secret", Dir / "link.def");
    ::mkfifo((Dir / "pipe.def").c_str(), 0600);
    // The pipe has no writer, so a plain open for reading would wait forever and hang the test
    // instead of failing it.
    for (const char* Copy : {"link.def", "pipe.def", "missing.def"})
        EXPECT_FALSE(Restored(Dir / Copy, Dir / "opts.inc")) << Copy;
    EXPECT_EQ(ReadAll(Dir / "opts.inc"), "current");
    EXPECT_THROW(ReadFileBytesNoFollow(Dir / "link.def"), Exception);

    // A second name of some other file is no copy where anyone may link to that file, who could have put it
    // there; where hard links are protected, only someone who may write it could.
    ASSERT_EQ(::link((Dir / "secret").c_str(), (Dir / "linked.def").c_str()), 0);
    // Where links are protected the restore goes through and puts "secret" into opts.inc;
    // elsewhere the file stays "current". The next check follows the same two ways.
    EXPECT_EQ(Restored(Dir / "linked.def", Dir / "opts.inc"), HardLinksProtected());
    EXPECT_EQ(ReadAll(Dir / "opts.inc"), HardLinksProtected() ? "secret" : "current");

    WriteAll(Dir / "opts.def", "first");
    EXPECT_TRUE(Restored(Dir / "opts.def", Dir / "opts.inc"));
    EXPECT_EQ(ReadAll(Dir / "opts.inc"), "first");
    // What follows changes owners. The checks above have already run and count even when the rest
    // is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    // Another user's file is no copy of this user's: in a shared folder anyone could have put it there.
    ::chown((Dir / "opts.def").c_str(), 4321, 4321);
    // The copy now belongs to user 4321, while the process and the options file are both root's,
    // so nothing vouches for it.
    EXPECT_FALSE(Restored(Dir / "opts.def", Dir / "opts.inc"));
    EXPECT_EQ(ReadAll(Dir / "opts.inc"), "first");
    // Unless it belongs to whoever owns the options file.
    ::chown((Dir / "opts.inc").c_str(), 4321, 4321);
    EXPECT_TRUE(Restored(Dir / "opts.def", Dir / "opts.inc"));
}

// The standing the window words its message from: only a regular file at the copy path has one, and the
// options file under a second name is no copy at all.
TEST(FileLayerRestore, WhatStandsAtTheCopyPathIsTold) {
    const struct {
        const char* Label;
        bool NeedsRoot;
        // Returns nothing because ASSERT_EQ can only be used in a function returning void. A
        // failed ASSERT_EQ ends Plant alone; the standing is still checked afterwards.
        std::function<void(const fs::path& Dir)> Plant;
        CopyStanding Expected;
    } Cases[] = {
        {"nothing", false, [](const fs::path&) {}, CopyStanding::NoCopy},
        {"a link to a file", false,
         [](const fs::path& Dir) { fs::create_symlink(Dir / "other", Dir / "o.def"); }, CopyStanding::NoCopy},
        {"a folder", false, [](const fs::path& Dir) { fs::create_directory(Dir / "o.def"); },
         CopyStanding::NoCopy},
        {"the options file's second name", false,
         [](const fs::path& Dir) { ASSERT_EQ(::link((Dir / "o.inc").c_str(), (Dir / "o.def").c_str()), 0); },
         CopyStanding::NoCopy},
        {"the user's own file", false, [](const fs::path& Dir) { WriteAll(Dir / "o.def", "own"); },
         CopyStanding::Own},
        {"a second name of another file", false,
         [](const fs::path& Dir) { ASSERT_EQ(::link((Dir / "other").c_str(), (Dir / "o.def").c_str()), 0); },
         HardLinksProtected() ? CopyStanding::Own : CopyStanding::SecondName},
        {"another user's file", true,
         [](const fs::path& Dir) {
             WriteAll(Dir / "o.def", "theirs");
             ASSERT_EQ(::chown((Dir / "o.def").c_str(), 4321, 4321), 0);
         },
         CopyStanding::AnotherUsers},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        // A skip would end the whole test and mark it as skipped; this leaves out one case.
        if (C.NeedsRoot && ::geteuid() != 0)
            continue; // only root can give a file to another user
        // A new folder for each case, since they all plant under the same name o.def.
        TempDir Dir;
        WriteAll(Dir / "o.inc", "current");
        WriteAll(Dir / "other", "other");
        C.Plant(Dir.Path());
        EXPECT_EQ(StandingOfCopy(Dir / "o.def", Dir / "o.inc"), C.Expected);
    }
}

// A pipe without a writer would block a plain open, so finishing at all is part of what is tested.
TEST(FileLayerRead, PipesAndFoldersAreRefusedWithoutWaiting) {
    TempDir Dir;
    ::mkfifo((Dir / "pipe.inc").c_str(), 0600);
    fs::create_directory(Dir / "folder.inc");
    const std::pair<std::string, std::string> Cases[] = {
        {"pipe.inc", "It is not a regular file but a pipe, socket or device"},
        {"folder.inc", "Is a directory"},
        {"missing.inc", "No such file or directory"},
    };
    for (const auto& [Name, Reason] : Cases) {
        try {
            ReadFileBytes(Dir / Name);
            // Reached only when the read did not throw. It does not end the test, so the other
            // names are still tried.
            ADD_FAILURE() << Name;
        } catch (const Exception& E) {
            EXPECT_EQ(std::string(E.what()), "Cannot open file \"" + (Dir / Name) + "\". " + Reason);
        }
    }
    EXPECT_EQ(KindOfFile(Dir / "pipe.inc"), FileKind::Other);
    EXPECT_EQ(KindOfFile(Dir / "folder.inc"), FileKind::Directory);
    // Here even the folder of the path is missing, which still counts as "no file" and not as an
    // error.
    EXPECT_EQ(KindOfFile(Dir / "missing.inc/below"), FileKind::None);
    // Any other failure of stat must throw, because answering "none" would claim that an existing
    // file is missing.
    SetFileFaultHook([](FileStep Step, const std::string&) { return Step == FileStep::Stat; });
    EXPECT_THROW(KindOfFile(Dir / "pipe.inc"), Exception);
    SetFileFaultHook(nullptr);
}

// Another program writes the file after it was read; the change must not be lost unseen.
TEST(FileLayerRace, ChangeBeforeTheReplaceIsFound) {
    TempDir Dir;
    for (const bool HardLinked : {false, true}) {
        const std::string Path = Dir / (HardLinked ? "linked.inc" : "plain.inc");
        WriteAll(Path, "old");
        if (HardLinked)
            fs::create_hard_link(Path, Dir / "other-name.inc");
        // A new file is compared once it is written, just before its rename; in place, the file is
        // compared as it is read at the start, so the change comes before.
        if (HardLinked)
            WriteAll(Path, "theirs");
        // The hook serves as a point in time and not as a fault: it changes the file when the sync
        // is reached and returns false, so the save goes on.
        SetFileFaultHook([&](FileStep Step, const std::string&) {
            if (Step == FileStep::Sync)
                WriteAll(Path, "theirs");
            return false;
        });
        // The last argument is the text the caller believes is in the file. It finds "theirs"
        // instead of "old", so the save ends as Changed and "mine" is not written.
        const ReplaceResult Result = ReplaceFileContentIf(Path, "mine", "old");
        SetFileFaultHook(nullptr);
        EXPECT_EQ(Result.Status, ReplaceStatus::Changed) << HardLinked;
        EXPECT_EQ(ReadAll(Path), "theirs");
        // With the file's present text as the expected one, the same save goes through, so the
        // refusal came from the difference alone.
        EXPECT_TRUE(ReplaceFileContentIf(Path, "mine", "theirs"));
        EXPECT_EQ(ReadAll(Path), "mine");
    }
    // These are plain.inc, linked.inc and other-name.inc; a fourth entry would be a leftover.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), {}), 3);
}

// Several instances saving at once, with a link at the default path: exactly one makes the copy, and the
// copy it reports is the one that stays.
// Another instance's default copy lands just before this one's is renamed into place: over nothing (the
// rename must not replace what came) or over a link (the exchange must put it back).
TEST(FileLayerRace, ADefaultCopyThatArrivesJustBeforeTheRenameIsKept) {
    for (const bool OverALink : {false, true}) {
        SCOPED_TRACE(OverALink ? "over a link" : "over nothing");
        TempDir Dir;
        WriteAll(Dir / "opts.inc", "old");
        if (OverALink)
            fs::create_symlink("nowhere", Dir / "opts.def");
        SetFileFaultHook([Def = Dir / "opts.def"](FileStep Step, const std::string& At) {
            // The path is checked too, so that the file appears just when the default copy is
            // about to be renamed into place.
            if (Step == FileStep::Rename && At == Def) {
                // Removes the link itself, since writing through it would create "nowhere"
                // instead. Where nothing stands, remove does nothing and reports no error.
                fs::remove(Def);
                WriteAll(Def, "arrived");
            }
            return false;
        });
        const FirstCopyResult First = MakeFirstCopy(Dir / "opts.def", "mine", Dir / "opts.inc");
        SetFileFaultHook(nullptr);
        // The caller must hear that its own text did not become the default copy, though it had
        // already been written to a temporary file.
        EXPECT_EQ(First.Status, FirstCopyStatus::Kept);
        EXPECT_EQ(ReadAll(Dir / "opts.def"), "arrived");
        EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), {}), 2) << "a temporary file left";
    }
}

TEST(FileLayerRace, InstancesMakingTheDefaultCopyAtOnceKeepOne) {
    // Which child comes first is a matter of timing, so the race is run many times, each in a new
    // folder.
    for (int Round = 0; Round < 30; ++Round) {
        TempDir Dir;
        WriteAll(Dir / "opts.inc", "old");
        fs::create_symlink("nowhere", Dir / "opts.def");
        for (int Child = 0; Child < 5; ++Child)
            if (::fork() == 0) {
                // Declared outside the lock's block, as the exit code is worked out after the lock
                // is released. _exit runs no destructors, so the block has to end first. The code
                // tells the parent what happened: 10 and up for the child that made the copy, 1
                // for another success, 2 for a failure.
                FirstCopyResult First;
                {
                    // As every save does: without the lock, two could swap each other's copy out again.
                    const SaveLock Lock(Dir / "opts.inc");
                    First =
                        MakeFirstCopy(Dir / "opts.def", "copy " + std::to_string(Child), Dir / "opts.inc");
                }
                ::_exit(First.Status == FirstCopyStatus::Made ? 10 + Child : First ? 1 : 2);
            }
        std::vector<int> Made;
        int Status = 0;
        // Collects the children in whatever order they end, until wait fails because none is left.
        while (::wait(&Status) > 0) {
            ASSERT_TRUE(WIFEXITED(Status));
            EXPECT_NE(WEXITSTATUS(Status), 2);
            if (WEXITSTATUS(Status) >= 10)
                Made.push_back(WEXITSTATUS(Status) - 10);
        }
        ASSERT_EQ(Made.size(), 1u) << Round;
        // A child that exits with 13 is number 3, so the file must read "copy 3". A copy swapped
        // out after it was reported would show here.
        EXPECT_EQ(ReadAll(Dir / "opts.def"), "copy " + std::to_string(Made[0])) << Round;
        EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), {}), 2) << Round;
    }
}

TEST(FileLayerLeftovers, KilledWriteLeavesTheFileWholeAndTheNextSaveClearsUp) {
    TempDir Dir;
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "old");
    const pid_t Child = ::fork();
    if (Child == 0) {
        // Set after the fork, so it exists in the child alone and the parent's own saves run
        // without it. SIGKILL cannot be caught, so the child has no chance to clean up. At the
        // sync the new text is in a temporary file and not yet renamed over the old one.
        SetFileFaultHook([](FileStep Step, const std::string&) {
            if (Step == FileStep::Sync)
                ::raise(SIGKILL);
            return false;
        });
        ReplaceFileContent(Path, "new");
        ::_exit(0);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    // The child would end normally with 0 if the hook had not struck, and the rest would then test
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(Status));
    EXPECT_EQ(ReadAll(Path), "old");
    // The leftover is found by the prefix that belongs to this file's temporary names; the rest of
    // the name is not known.
    std::vector<fs::path> Left;
    for (const auto& Entry : fs::directory_iterator(Dir.Path()))
        if (Entry.path().filename().string().starts_with(TemporaryPrefix(Path)))
            Left.push_back(Entry.path());
    ASSERT_EQ(Left.size(), 1u);

    // The killed run started after this one, so its leftover is made to look older than this run; a
    // fresh one, one another instance wrote a minute ago (it may still be saving through it), another
    // file's and another kind of entry stay.
    const timespec LongAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Left[0].c_str(), LongAgo, 0), 0);
    const std::string Recent = Dir / (TemporaryPrefix(Path) + "recent");
    WriteAll(Recent, "");
    // The two entries are the time of last access and the time of last change, and both are set
    // back by 60 seconds.
    const timespec MinuteAgo[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Recent.c_str(), MinuteAgo, 0), 0);
    const std::string Fresh = Dir / (TemporaryPrefix(Path) + "fresh1");
    // Carries the prefix of other.inc, so it belongs to saves of that file and not of opts.inc.
    const std::string OtherFile = Dir / (TemporaryPrefix(Dir / "other.inc") + "other1");
    const std::string Folder = Dir / (TemporaryPrefix(Path) + "folder");
    WriteAll(Fresh, "");
    WriteAll(OtherFile, "");
    fs::create_directory(Folder);
    // Both are made as old as the real leftover, so their age cannot be what keeps them: one stays
    // for its name, the other for being a folder.
    for (const std::string& Kept : {OtherFile, Folder})
        ASSERT_EQ(::utimensat(AT_FDCWD, Kept.c_str(), LongAgo, 0), 0);
    ASSERT_TRUE(ReplaceFileContent(Path, "new"));
    EXPECT_FALSE(fs::exists(Left[0]));
    // Deleting too much would be worse than leaving something: Recent and Fresh may be in use by a
    // save that is still running.
    for (const std::string& Kept : {Recent, Fresh, OtherFile, Folder})
        EXPECT_TRUE(fs::exists(Kept)) << Kept;
}

// Root saving another user's file gives its temporary file that user: a run killed then leaves a
// leftover that is not root's, and root's next Save must still clear it up.
TEST(FileLayerLeftovers, LeftoverOfAnotherOwnersFileIsClearedUp) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to save another user's file";
    TempDir Dir;
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "old");
    ::chown(Path.c_str(), 4321, 4321);
    const pid_t Child = ::fork();
    if (Child == 0) {
        SetFileFaultHook([](FileStep Step, const std::string&) {
            // The kill comes at the sync, by which time the temporary file has already been given
            // to user 4321, as the owner check below confirms.
            if (Step == FileStep::Sync)
                ::raise(SIGKILL);
            return false;
        });
        ReplaceFileContent(Path, "new");
        ::_exit(0);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    ASSERT_TRUE(WIFSIGNALED(Status));
    std::vector<fs::path> Left;
    for (const auto& Entry : fs::directory_iterator(Dir.Path()))
        if (Entry.path().filename().string().starts_with(TemporaryPrefix(Path)))
            Left.push_back(Entry.path());
    ASSERT_EQ(Left.size(), 1u);
    // Without this the test could pass on a leftover of root's own, which is the ordinary case
    // tested above.
    EXPECT_EQ(StatOf(Left[0]).st_uid, 4321u);
    const timespec LongAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Left[0].c_str(), LongAgo, 0), 0);
    // Root runs this save, and the leftover is user 4321's. A clean-up that took only the running
    // user's files would pass it by.
    ASSERT_TRUE(ReplaceFileContent(Path, "new"));
    EXPECT_FALSE(fs::exists(Left[0]));
    // The replacement is a new file made by root, so the owner must have been carried over.
    EXPECT_EQ(StatOf(Path).st_uid, 4321u);
}

} // namespace
