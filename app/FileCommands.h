#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

class DefaultCopyRows;
class OptionPages;
class OptionsSession;
class PageTabs;
class QLineEdit;
class QWidget;

// The window's file actions: Load with its dialog, Save, Restore, reading the file again, a dropped file
// and the start file, with their questions as the window's message boxes; and the path field, whose text
// stands for the session's path bytes.
class FileCommands {
public:
    // What the actions need of the window around them.
    struct Window {
        QWidget* Widget; // the boxes' parent; a Restore that puts the copy back closes it
        QLineEdit* PathField;
        PageTabs* Tabs;
        std::function<void()> ClearPages; // every option page goes
        std::function<void()> ShowPages;  // the pages of the file just loaded, the first one shown
        std::function<void()> FocusPage;  // the keys to the page shown, or to Load without one
    };

    FileCommands(OptionsSession& Session, OptionPages& Pages, DefaultCopyRows& Defaults, Window Around);

    // The path field's text as the file system's bytes.
    std::string Path() const;
    void SetPath(const std::string& Path);
    void ReadLastPath();

    // Loads the file the path field names, if it names one.
    void ReloadOptions();
    void Load();
    void Save();
    void Restore();
    // Opens Path as Load does after its dialog, once the file is known to be readable; otherwise throws
    // and leaves the window as it was. Remember stores it as the last path.
    void Open(const std::string& Path, bool Remember = true);
    // Opens the file the program was started with; false, with no page left, when it cannot be.
    bool OpenStartFile(const std::string& Path);
    void OpenDropped(const std::string& File);
    // Reads the file again from disk, asking first when rows were changed and not saved.
    void ReloadFromDisk();
    // The same without asking: unsaved rows are dropped; the shown page and row stay where they still exist.
    void Reread();

    // The window is on the screen: a note held for it is shown now.
    void WindowShown();

private:
    // Tells that the open file's path could not be remembered.
    void TellPathNotKept();
    // True when no row is changed, or the user agrees to drop the changes (No is the default answer).
    bool MayDropChanges(const QString& Question);

    OptionsSession& Session; // its path: the bytes behind the path field's text
    OptionPages& Pages;
    DefaultCopyRows& Defaults;
    Window Around;
    bool Shown = false;
    std::optional<QString> StartupNote; // an information message for when the window is shown
};
