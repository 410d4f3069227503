#pragma once

#include <QString>
#include <functional>
#include <string>

class OptionsDocument;
class SaveLock;
struct TGroupSettings;

// How the file actions talk to the user: the window answers with its message boxes, a command line
// tool on its terminal.
class FilePrompts {
public:
    virtual void Information(const QString& Text) = 0;
    // True only when the answer is Yes; DefaultYes tells which answer a plain Enter gives.
    virtual bool Question(const QString& Text, bool DefaultYes) = 0;
    // The first save made the default copy (Made says where); told with the window's way back to it, its
    // Restore, unless the caller has a way of its own.
    virtual void DefaultCopyMade(const QString& Made);

protected:
    ~FilePrompts() = default;
};

// The options file named last, from the settings file; empty when there is none.
std::string ReadLastPath();
// False, with nothing written, when the settings file cannot hold Path: it would read back as another.
bool RememberLastPath(const std::string& Path);

// True unless nothing or a folder stands at Path; a pipe or device is then refused by the load with a
// message.
bool NamesAFileToLoad(const std::string& Path);

// Fills the document from Path and registers its groups, from the settings file's group list. Throws
// Exception with the message to show when Path names no file to load or it cannot be read; the document
// is then as it was.
void LoadOptionsFile(OptionsDocument& Document, const std::string& Path);
// The same with the group list and delimiter given, so that the settings file is left alone; Held is the
// lock of a caller that loads in order to save.
void LoadOptionsFile(OptionsDocument& Document, const std::string& Path, const TGroupSettings& Groups,
                     SaveLock* Held = nullptr);

// Puts the user's choices into the document, between the overwrite question and the copies.
using WriteBack = std::function<void(OptionsDocument& Document)>;

// Writes the document to Path, keeping the one-time default copy and a fresh backup copy beside it, with
// every other save of Path kept out meanwhile (Held: a lock the caller took already, before it loaded the
// document, whose text is then taken as the file's without a second look). True when written;
// false when the user kept another program's change. Throws Exception with the message to show when a
// step fails; the file is then as it was.
bool SaveOptionsFile(OptionsDocument& Document, const std::string& Path, FilePrompts& Prompts,
                     const WriteBack& Apply, SaveLock* Held = nullptr);

// Puts the default copy back over Path once the user agrees, what it replaces going to the backup copy
// first; true when it was put back.
bool RestoreOptionsFile(const std::string& Path, FilePrompts& Prompts);
