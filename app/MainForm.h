#pragma once

#include "app/FileCommands.h"
#include "app/HelpViewer.h"
#include "app/MainActions.h"
#include "app/MainControls.h"
#include "app/WindowPlacement.h"
#include "frames/GuiTypes.h"
#include "frames/PageTabs.h"
#include "session/OptionsSession.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ChangesView;
class DefaultCopyRows;
class DiskFollower;
class FindBar;
class OptionPages;
class PageFind;
class PageHistory;
class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TfmBaseOption;

// The one window: the file row, one page per option group, and the file actions. It puts together its
// controls, its actions, Find, the file drop, Help, its placement and Undo, and answers the pages as their
// host.
class TfrmMain : public QDialog, public IOptionsHost, private MainControls {
    Q_OBJECT

public:
    // StartFile, when given, is opened instead of the remembered file, as Load would open it.
    explicit TfrmMain(QWidget* Parent = nullptr, std::optional<std::string> StartFile = std::nullopt);
    ~TfrmMain() override;

    bool IsOptionEnabled(const std::string& Name, bool Nested) const override {
        return Session.Document().IsOptionEnabled(Name, Nested);
    }
    void GetOptionDescription(const std::string& Name, std::vector<std::string>& Lines,
                              bool Nested) const override {
        Session.Document().GetOptionDescription(Name, Lines, Nested);
    }
    void GetGroupOptions(const std::string& GroupName, TOptionList& Options) const override {
        Session.Document().GetGroupOptions(GroupName, Options);
    }
    void SetOptionState(const std::string& Name, bool Enabled, bool Nested) override {
        Session.Document().SetOptionState(Name, Enabled, Nested);
    }
    bool CanSetOptionState(const std::string& Name, bool Nested) const override {
        return Session.Document().CanSetOptionState(Name, Nested);
    }

    void ReloadOptions() { Files->ReloadOptions(); }
    // The pages of the groups the document holds, the first of them shown.
    void ShowOptionPages();
    void BuildOptionPages();
    void ShowFirstPage();
    void ClearOptionPages();

    void LoadOptionsFile() { Files->Load(); }
    void SaveOptionsFile() { Files->Save(); }
    void RestoreOptionsFile() { Files->Restore(); }

    // See FileCommands.
    void OpenOptionsFile(const std::string& Path, bool Remember = true) { Files->Open(Path, Remember); }
    void ReloadFromDisk() { Files->ReloadFromDisk(); }
    void RereadFile() { Files->Reread(); }
    bool HasUnsavedChanges() const;
    // True from the window's creation until the file it starts with has been read: that waits for the
    // window's first paint, so that a big file does not keep the window from the screen. Meanwhile the
    // window takes no command; Started tells when it does.
    bool IsStarting() const { return StartPending; }

    // Find: the first match of the find bar's text, or the next or previous one across the pages.
    void FindFirst();
    void FindNext();
    void FindPrevious();
    void CloseFind();

    // The last step of the user's, or the last one undone, on its page with its first row selected.
    void UndoStep();
    void RedoStep();

    // The option page frame at a page index, made when first asked for; nullptr for the raw-text page.
    TfmBaseOption* FrameOfPage(int Index);
    // The same, but nullptr for a page whose frame was never made.
    TfmBaseOption* BuiltFrameOfPage(int Index) const;
    // The path field's text as the file system's bytes.
    std::string IncLocation() const { return Files->Path(); }
    void SetIncLocation(const std::string& Path) { Files->SetPath(Path); }
    const RawTextBuffer& Buffer() const { return Session.Document().Buffer(); }
    const std::string& HelpFile() const { return Help.File(); }

    // The window's controls, for tests and tools that drive it as a user would.
    struct Probe {
        QLabel* FileLabel;
        QLineEdit* FileField;
        QPushButton* Load;
        PageTabs* Pages;
        QLabel* EmptyHint;
        QPlainTextEdit* RawText;
        QPushButton* Help;
        QPushButton* Restore;
        QPushButton* Changes;
        QPushButton* Save;
        QPushButton* Close;
        QAction* LoadAction;
        QAction* SaveAction;
        QAction* RestoreAction;
        QAction* UndoAction;
        QAction* RedoAction;
        FindBar* Find;
    };
    Probe Inside() const;

    void done(int Result) override;

signals:
    void Started();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // What the actions, the buttons, the pages and Find run.
    void ConnectControls();
    void ApplyTabOrder();
    // The keys go to the shown page's list; with no page, to Load.
    void FocusShownPage();
    void FormCreate();
    // The file the window starts with, read once the window stands on the screen.
    void FinishStart();
    // Widens the window until every tab caption shows whole, up to the screen's width.
    void FitTabCaptions();
    // The same for the pages of every group the settings list, before the file is read.
    void FitListedCaptions();
    void ArrangeFileRow();
    void ReadLastPath() { Files->ReadLastPath(); }
    void PageControl1Change(int Index);
    void aLoadExecute() { LoadOptionsFile(); }
    void aSaveExecute() { SaveOptionsFile(); }
    void aRestoreExecute() { RestoreOptionsFile(); }
    void bHelpClick();
    void bCancelClick();
    // The Changes view, made on first use.
    ChangesView* ChangesList();

    MainActions Actions;
    OptionsSession Session;
    std::optional<QString> StartupError;
    bool StartPending = false;
    bool StartPosted = false;
    bool Centred = false;
    // Set while the code itself changes the page, so that the change handler stays out of it.
    bool SettingPage = false;
    std::optional<std::string> StartFile;
    OptionPages* Pages;
    PageFind* Find;
    DiskFollower* Disk; // the loaded file on disk
    DefaultCopyRows* Defaults;
    std::unique_ptr<FileCommands> Files;
    ChangesView* Changes = nullptr; // see ChangesList
    HelpViewer Help{this};
    WindowPlacer Placement{this};
    std::unique_ptr<PageHistory> History;
    // The file loaded last, while it is open: a file with no group gets a hint of its own.
    std::optional<std::string> LoadedFile;
};
