#pragma once

#include "app/AnchorLayout.h"
#include "app/EditHistory.h"
#include "app/RowFinder.h"
#include "app/WindowPlacement.h"
#include "frames/GuiTypes.h"
#include "frames/PageTabs.h"
#include "session/OptionsSession.h"

#include <QDialog>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

class DiskFollower;
class ChangesView;
class DefaultCopyRows;
class FindBar;
class OptionPages;
class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProcess;
class QPushButton;
class TfmBaseOption;

// The one window: the file row, one page per option group, and the file actions.
class TfrmMain : public QDialog, public IOptionsHost {
    Q_OBJECT

public:
    // StartFile, when given, is opened instead of the remembered file, as Load would open it.
    explicit TfrmMain(QWidget* Parent = nullptr, std::optional<std::string> StartFile = std::nullopt);
    ~TfrmMain() override;

    bool IsOptionEnabled(const std::string& Name, bool Nested) const override {
        return FSession.Document().IsOptionEnabled(Name, Nested);
    }
    void GetOptionDescription(const std::string& Name, std::vector<std::string>& Lines,
                              bool Nested) const override {
        FSession.Document().GetOptionDescription(Name, Lines, Nested);
    }
    void GetGroupOptions(const std::string& GroupName, TOptionList& Options) const override {
        FSession.Document().GetGroupOptions(GroupName, Options);
    }
    void SetOptionState(const std::string& Name, bool Enabled, bool Nested) override {
        FSession.Document().SetOptionState(Name, Enabled, Nested);
    }
    bool CanSetOptionState(const std::string& Name, bool Nested) const override {
        return FSession.Document().CanSetOptionState(Name, Nested);
    }

    void ReloadOptions();
    // The pages of the groups the document holds, the first of them shown.
    void ShowOptionPages();
    void BuildOptionPages();
    void ShowFirstPage();
    void ClearOptionPages();

    void LoadOptionsFile();
    void SaveOptionsFile();
    void RestoreOptionsFile();

    // Opens Path as Load does after its dialog, once the file is known to be readable; otherwise throws
    // and leaves the window as it was. Remember stores it as the last path.
    void OpenOptionsFile(const std::string& Path, bool Remember = true);
    // Reads the file again from disk, asking first when rows were changed and not saved.
    void ReloadFromDisk();
    // The same without asking: unsaved rows are dropped; the shown page and row stay where they still exist.
    void RereadFile();
    bool HasUnsavedChanges() const;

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
    std::string IncLocation() const;
    void SetIncLocation(const std::string& Path);
    const RawTextBuffer& Buffer() const { return FSession.Document().Buffer(); }
    const std::string& HelpFile() const { return FHelpFile; }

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

    // Marker after the caption of a tab that holds unsaved rows.
    static constexpr const char* UnsavedMarker = PageTabs::MarkText;

    void done(int Result) override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void CreateControls();
    void ApplyTabOrder();
    void ShowEmptyHint();
    // The keys go to the shown page's list; with no page, to Load.
    void FocusShownPage();
    void FormCreate();
    // Widens the window until every tab caption shows whole, up to the screen's width.
    void FitTabCaptions();
    // The smallest size holds for the whole window, its frame included.
    void ApplyMinimumWindowSize();
    void ArrangeFileRow();
    void ReadLastPath();
    void PageControl1Change(int Index);
    void bHelpClick();
    void bCancelClick();
    // The find bar, made on first use.
    FindBar* Finder();
    // The Changes view, made on first use.
    ChangesView* ChangesList();
    void CreateFindBar();
    bool OpenStartFile();
    // Tells that the open file's path could not be remembered.
    void TellPathNotKept();
    // True when no row is changed, or the user agrees to drop the changes (No is the default answer).
    bool MayDropChanges(const QString& Question);
    std::vector<FoundRow> FindMatches();
    void FindStep(bool Forward);
    void ShowFound(const FoundRow& Found, std::size_t Number, std::size_t Count);
    void RecordStep(int Page, const std::vector<int>& Rows);
    void ShowStep(const EditStep& Step);
    void UpdateHistoryActions();
    void RestorePlacement();
    void RememberPlacement();
    WindowPlacement CurrentPlacement() const;

    QLabel* lOptionsFile;
    QLineEdit* eIncLocation;
    QPushButton* bLoadOptions;
    PageTabs* PageControl1;
    QWidget* TabSheet6;
    QPlainTextEdit* mOptionsInc;
    QLabel* lEmptyHint;
    QPushButton* bHelp;
    QPushButton* bRestore;
    QPushButton* bOK;
    QPushButton* bCancel;
    QPushButton* bChanges;
    QAction* aLoad;
    QAction* aSave;
    QAction* aRestore;
    QAction* aHelp;
    QAction* aReload;
    QAction* aFind;
    QAction* aFindNext;
    QAction* aFindPrevious;
    QAction* aUndo;
    QAction* aRedo;
    QAction* aChanges;
    FindBar* FindBar1 = nullptr; // see Finder
    DefaultCopyRows* FDefaults;
    ChangesView* FChangesView = nullptr; // see ChangesList

    OptionsSession FSession; // its path: the bytes behind the path field's text
    std::string FHelpFile;
    AnchorLayout FLayout;
    QSize FMinimumWindow;
    std::optional<QString> FStartupError;
    std::optional<QString> FStartupNote; // an information message for when the window is shown
    bool FCentred = false;
    // Set while the code itself changes the page, so that the change handler stays out of it.
    bool FSettingPage = false;
    std::optional<std::string> FStartFile;
    OptionPages* FPages;
    RowFinder FFinder;
    DiskFollower* FDisk;              // the loaded file on disk
    EditHistory FHistory;             // of the file as loaded; Save keeps it
    WindowPlacement FStoredPlacement; // as read from the settings file
    WindowPlacement FShownPlacement;  // as the window first appeared; a close that matches writes nothing
    bool FPlacedByDesktop = false;
    // The help's viewer while it is open, so that Help starts no second one.
    QPointer<QProcess> FHelpViewer;
    // The file loaded last, while it is open: a file with no group gets a hint of its own.
    std::optional<std::string> FLoadedFile;
    // The size the captions last widened the window to: a size of the program's, not the user's.
    std::optional<QSize> FFittedSize;
};
