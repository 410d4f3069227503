#pragma once

#include "model/Exception.h"

#include <functional>
#include <string>

class FilePrompts;
class OptionsDocument;
class SaveLock;
struct GroupSettings;
struct ReplaceResult;

// The steps of the session's Load, Save and Restore over the file and its copies; the session is their
// one caller.

// The file's bytes, read once, while no save writes them (Held: the caller's own lock, taken to save
// what it loads). Throws Exception with the message to show when Path names no file to load, was left
// half written or cannot be read.
std::string ReadFileToLoad(const std::string& Path, SaveLock* Held = nullptr);
// Fills the document with Bytes, read from Path, and registers its groups.
void FillDocument(OptionsDocument& Document, const std::string& Path, std::string Bytes,
                  const GroupSettings& Groups);

// Writes the document to Path, keeping the one-time default copy and a fresh backup copy beside it, with
// every other save of Path kept out meanwhile (Held: a lock taken before the document was loaded, whose
// text is then taken as the file's without a second look). Apply puts the choices in, between the
// overwrite question and the copies. True when written; false when the user kept another program's
// change. Throws Exception with the message to show when a step fails; the file is then as it was.
bool WriteDocument(OptionsDocument& Document, const std::string& Path, FilePrompts& Prompts,
                   const std::function<void(OptionsDocument&)>& Apply, SaveLock* Held = nullptr);

// Puts the default copy back over Path once the user agrees, what it replaces going to the backup copy
// first; true when it was put back.
bool PutBackDefaultCopy(const std::string& Path, FilePrompts& Prompts);

// Shared by the save and the restore: their messages and checks.
namespace steps {

std::string Quoted(const std::string& Path);
// A fixed message keeps its own line; what caused it follows on the next.
Exception Because(const char* Message, const std::string& Cause);
// Why the regular file at CopyPath is no copy of the user's own, and what to do; empty when it may be one.
std::string ForeignCopyReason(const std::string& CopyPath, const std::string& Original);
// Why a copy at CopyPath could not be made or read: a file of someone else's standing there, or the
// system's reason.
std::string CauseAt(const std::string& CopyPath, const std::string& Original, int Error);
std::string HalfWrittenText(const std::string& Path);
void RefuseHalfWritten(SaveLock& Lock, const std::string& Path);
// A backup that is the file itself, by its name or by any link, would be no backup.
bool BackupIsTheFile(const std::string& Backup, const std::string& Path);
// The message for a write that did not put the new content in place; the file then holds its old one,
// unless putting that back failed too.
Exception WriteFailure(const ReplaceResult& Written, const std::string& Path);

} // namespace steps
