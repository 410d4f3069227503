#include "app/MainForm.h"

#include "app/ChangesView.h"
#include "app/DefaultCopyRows.h"
#include "app/DiskFollower.h"
#include "app/FileDrop.h"
#include "app/Find.h"
#include "app/OptionPages.h"
#include "app/PageHistory.h"
#include "app/WindowAccessible.h"
#include "frames/BaseOptionFrame.h"
#include "frames/DesignScale.h"
#include "frames/PageTabs.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "session/FilePrompts.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

// The file actions' questions and messages, as this window's message boxes.
class WindowPrompts : public FilePrompts {
public:
    explicit WindowPrompts(QWidget* Parent) : FParent(Parent) {}
    void Information(const QString& Text) override { AppDialogs().Information(FParent, Text); }
    bool Question(const QString& Text, bool DefaultYes) override {
        return AppDialogs().WarningYesNo(FParent, Text, DefaultYes);
    }

private:
    QWidget* FParent;
};

} // namespace

TfrmMain::TfrmMain(QWidget* Parent, std::optional<std::string> StartFile)
    : QDialog(Parent), MainControls(DesignScale(DesktopFont(), logicalDpiY())), FSession(GetOptionsManager()),
      FStartFile(std::move(StartFile)) {
    InstallWindowAccessibility();
    Actions.CreateActions(this);
    BuildControls(this, Actions);
    ConnectControls();
    Placement.Restore(FPages);
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // The frames call this window; they go while it is still whole.
    ClearOptionPages();
}

void TfrmMain::ConnectControls() {
    const auto Run = [this](QAction* Action, void (TfrmMain::*Handler)()) {
        connect(Action, &QAction::triggered, this,
                [this, Handler] { Guarded(this, [&] { (this->*Handler)(); }); });
    };
    Run(Actions.aLoad, &TfrmMain::aLoadExecute);
    Run(Actions.aSave, &TfrmMain::aSaveExecute);
    Run(Actions.aRestore, &TfrmMain::aRestoreExecute);
    Run(Actions.HelpAction, &TfrmMain::bHelpClick);
    Run(Actions.ReloadAction, &TfrmMain::ReloadFromDisk);
    Run(Actions.FindNextAction, &TfrmMain::FindNext);
    Run(Actions.FindPreviousAction, &TfrmMain::FindPrevious);
    Run(Actions.UndoAction, &TfrmMain::UndoStep);
    Run(Actions.RedoAction, &TfrmMain::RedoStep);
    connect(Actions.FindAction, &QAction::triggered, this, [this] { Find->Bar()->Open(); });
    connect(Actions.ChangesAction, &QAction::triggered, this,
            [this] { Guarded(this, [this] { ChangesList()->Open(); }); });
    connect(bCancel, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bCancelClick(); }); });

    FPages = new OptionPages(PageControl1, this);
    PageControl1->setPageMaker([this](int Index) { Guarded(this, [&] { FPages->Frame(Index); }); });
    connect(FPages, &OptionPages::UnsavedChanged, this, &TfrmMain::setWindowModified);
    FPages->SetHistoryActions(Actions.UndoAction, Actions.RedoAction);
    History = std::make_unique<PageHistory>(PageControl1, FPages, Actions.UndoAction, Actions.RedoAction,
                                            [this] { FocusShownPage(); });
    connect(FPages, &OptionPages::RowsEdited, this,
            [this](int Page, const std::vector<int>& Rows) { History->Record(Page, Rows); });
    FDisk = new DiskFollower(*this, Layout, PageControl1);
    FDefaults = new DefaultCopyRows(*FPages, *PageControl1, this);
    connect(PageControl1, &PageTabs::currentChanged, this, [this](int Index) {
        if (SettingPage)
            return;
        Guarded(this, [&] {
            PageControl1Change(Index);
            ApplyTabOrder();
        });
    });

    Find = new PageFind(this, PageControl1, FPages, *this);
    connect(Find, &PageFind::BarMade, this, [this](FindBar* Bar) {
        PlaceFindBar(Bar, size());
        ApplyTabOrder();
    });
    connect(Find, &PageFind::CloseRequested, this, &TfrmMain::CloseFind);
    new FileDrop(this, [this](const std::string& File) { OpenDroppedFile(File); });
    ApplyTabOrder();
}

ChangesView* TfrmMain::ChangesList() {
    if (!Changes) {
        Changes = new ChangesView(*FPages, *FDefaults, this);
        connect(Changes, &ChangesView::GoToRow, this, [this](int Page, int Row) {
            PageControl1->setCurrentIndex(Page);
            if (TfmBaseOption* Frame = FrameOfPage(Page); Frame && Row < Frame->RowCount())
                Frame->SelectRow(Row);
            FocusShownPage();
        });
    }
    return Changes;
}

void TfrmMain::ApplyTabOrder() {
    // The tabs, the page shown (its list, then its description), then the buttons. Only the shown
    // page's widgets can take focus, so the others need no place: ordering them all would cost time
    // growing with the square of the pages.
    QList<QWidget*> Order{PageControl1->tabRow()};
    if (TfmBaseOption* Frame = BuiltFrameOfPage(PageControl1->currentIndex()))
        Order << Frame->Inside().List << Frame->Inside().Description;
    if (const FindBar* Bar = Find->BuiltBar())
        Order << Bar->Inside().Field;
    Order << bOK << bCancel << bHelp << eIncLocation << bLoadOptions << bRestore << ChangesButton;
    for (qsizetype I = 1; I < Order.size(); ++I)
        setTabOrder(Order[I - 1], Order[I]);
}

void TfrmMain::FormCreate() {
    // Shown once the window is: a box over a window not yet there stands at the screen's corner.
    StartupError = ErrorOf([this] {
        // The desktop's own interface font; the raw text keeps a fixed-pitch one.
        setFont(DesktopFont());
        Help.SetFile(ChangeFileExt(ApplicationFilePath(), ".chm"));
        ArrangeFileRow();
        // Hidden, disabled so that Ctrl+Tab passes it, and empty for when it is the only page.
        PageControl1->setTabVisible(0, false);
        PageControl1->setTabEnabled(0, false);
        mOptionsInc->hide();
        if (FStartFile && OpenStartFile())
            return;
        ReadLastPath();
        ReloadOptions();
    });
    if (PageControl1->count() <= 1)
        FocusShownPage();
}

bool TfrmMain::OpenStartFile() {
    bool Opened = false;
    Guarded(this, [&] {
        OpenOptionsFile(*FStartFile);
        Opened = true;
    });
    if (!Opened)
        ClearOptionPages(); // what a half-finished open built goes before the remembered file is read
    return Opened;
}

void TfrmMain::ArrangeFileRow() {
    FitFileRow(size());
}

void TfrmMain::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    LayOut(size());
    ApplyMinimumWindowSize(this);
}

void TfrmMain::moveEvent(QMoveEvent* Event) {
    QDialog::moveEvent(Event);
    ApplyMinimumWindowSize(this); // the frame's size is known once the window manager has framed it
}

void TfrmMain::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    // The window manager tells the frame's size without a move; by activation it has told it.
    if (Event->type() == QEvent::ActivationChange)
        ApplyMinimumWindowSize(this);
}

void TfrmMain::FitTabCaptions() {
    // With room for the unsaved marker beside every caption, so that a mark appearing later shortens none.
    const int Missing = PageControl1->wholeCaptionsWidth() - PageControl1->width();
    if (Missing > 0 && PageControl1->isVisible())
        Placement.Widen(Missing);
}

void TfrmMain::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (FCentred)
        return;
    FCentred = true;
    ApplyMinimumWindowSize(this);
    if (!Placement.HasStoredSize())
        FitTabCaptions(); // a size the user chose stays as it was
    Placement.PlaceShown();
    if (StartupError)
        QTimer::singleShot(0, this, [this] {
            const QString Text = *std::exchange(StartupError, std::nullopt);
            Guarded(this, [&] { AppDialogs().ApplicationErrorBox(this, Text); });
        });
    if (FStartupNote)
        QTimer::singleShot(0, this, [this] {
            const QString Text = *std::exchange(FStartupNote, std::nullopt);
            Guarded(this, [&] { AppDialogs().Information(this, Text); });
        });
}

TfrmMain::Probe TfrmMain::Inside() const {
    return {lOptionsFile,
            eIncLocation,
            bLoadOptions,
            PageControl1,
            EmptyHint,
            mOptionsInc,
            bHelp,
            bRestore,
            bOK,
            bCancel,
            Actions.aLoad,
            Actions.aSave,
            Actions.aRestore,
            Actions.UndoAction,
            Actions.RedoAction,
            Find->Bar()};
}

std::string TfrmMain::IncLocation() const {
    // The field shows a decoding, which loses bytes that are not UTF-8; the bytes it was set from
    // stay the path while it shows them.
    const QString Shown = eIncLocation->text();
    return Shown == DisplayText(FSession.Path()) ? FSession.Path() : PathBytes(Shown);
}

void TfrmMain::SetIncLocation(const std::string& Path) {
    FSession.SetPath(Path);
    eIncLocation->setText(DisplayText(Path)); // a Latin-1 name reads as such, not as replacement marks
}

void TfrmMain::ReadLastPath() {
    SetIncLocation(StoredLastPath());
}

void TfrmMain::ReloadOptions() {
    const std::string Path = IncLocation();
    if (!NamesAFileToLoad(Path))
        return;
    FSession.Load(Path);
    ShowOptionPages();
}

void TfrmMain::ShowOptionPages() {
    LoadedFile = IncLocation();
    FDisk->Follow(*LoadedFile);
    BuildOptionPages();
    FDefaults->Compare(FSession);
    FitTabCaptions();
    ShowFirstPage();
}

void TfrmMain::ShowFirstPage() {
    // Set from code, so the change handler stays out of it.
    SettingPage = true;
    if (PageControl1->count() > 1) {
        FrameOfPage(1);
        PageControl1->setCurrentIndex(1);
    }
    SettingPage = false;
    ApplyTabOrder();
    ShowEmptyHint(LoadedFile);
    FPages->UpdateMarks();
    FocusShownPage();
}

void TfrmMain::FocusShownPage() {
    // Set while the window is inactive too (under a dialog, or not yet shown): it takes the focus when
    // it comes back, with no other control between.
    if (TfmBaseOption* Frame = BuiltFrameOfPage(PageControl1->currentIndex()))
        Frame->Inside().List->setFocus(Qt::OtherFocusReason);
    else
        bLoadOptions->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::BuildOptionPages() {
    std::vector<std::string> Names;
    GetOptionsManager().GetGroupNames(Names);
    // A page gets its frame when first asked for, so a start with thousands of groups builds the one
    // page it shows.
    FPages->Add(Names);
}

bool TfrmMain::HasUnsavedChanges() const {
    return FPages->HasUnsavedChanges();
}

TfmBaseOption* TfrmMain::BuiltFrameOfPage(int Index) const {
    return FPages->BuiltFrame(Index);
}

TfmBaseOption* TfrmMain::FrameOfPage(int Index) {
    return FPages->Frame(Index);
}

void TfrmMain::ClearOptionPages() {
    LoadedFile.reset();
    FDisk->Stop();
    SettingPage = true;
    FPages->Clear();
    SettingPage = false;
    ShowEmptyHint(LoadedFile);
    Find->Forget();
    FDefaults->Forget();
    History->Clear();
}

void TfrmMain::PageControl1Change(int Index) {
    // The raw-text page is for no one's eyes; whatever path led to it goes to the first group instead.
    if (Index == 0 && PageControl1->count() > 1) {
        PageControl1->setCurrentIndex(1);
        return;
    }
    if (TfmBaseOption* Frame = FrameOfPage(Index))
        Frame->SelectFirstOption();
}

void TfrmMain::aLoadExecute() {
    LoadOptionsFile();
}

void TfrmMain::aSaveExecute() {
    SaveOptionsFile();
}

void TfrmMain::aRestoreExecute() {
    RestoreOptionsFile();
}

void TfrmMain::bHelpClick() {
    Help.Open();
}

void TfrmMain::bCancelClick() {
    close();
}

void TfrmMain::LoadOptionsFile() {
    TOpenDialogSettings Settings;
    Settings.Title = "Find Corvala options file...";
    Settings.Filter = "*.inc";
    Settings.DefaultSuffix = "inc";
    Settings.InitialName = "CorvalaOptions.inc";
    Settings.InitialFolder = DisplayPath(ExtractFilePath(IncLocation()));
    const std::optional<QString> Chosen = AppDialogs().OpenFile(this, Settings);
    if (!Chosen)
        return;
    // A file that cannot be read leaves no page; the focus is not left on one that went.
    const auto Focus = qScopeGuard([this] {
        if (PageControl1->count() <= 1)
            FocusShownPage();
    });
    ClearOptionPages();
    SetIncLocation(PathBytes(*Chosen));
    const bool Kept = RememberLastPath(IncLocation());
    ReloadOptions();
    if (!Kept)
        TellPathNotKept();
}

void TfrmMain::SaveOptionsFile() {
    // Every row of the pages built so far; a page never built holds no change of the user's.
    std::vector<OptionChoice> Choices;
    FPages->ForEachBuilt([&](TfmBaseOption& Frame) {
        for (int Row = 0; Row < Frame.RowCount(); ++Row) {
            const TOptionItem& Option = Frame.Item(Row);
            Choices.push_back({Option.Name, Option.Nested, Option.Checked});
        }
    });
    WindowPrompts Prompts(this);
    SaveOutcome Outcome = FSession.Save(Choices, Prompts);
    switch (Outcome.Result) {
    case SaveResult::Saved:
        FPages->RereadStoredStates(); // a page built later reads them then
        // The first Save makes the default copy.
        FDefaults->Compare(FSession);
        break;
    case SaveResult::Refused: {
        // Naming each row whose change the file cannot take.
        std::string Names = "\"" + Outcome.Refused.front().Name + "\"";
        for (std::size_t I = 1; I < Outcome.Refused.size(); ++I)
            Names += ", \"" + Outcome.Refused[I].Name + "\"";
        Outcome.Error = std::string("Nothing was saved. The define ") +
                        (Outcome.Refused.size() == 1 ? "line of " : "lines of ") + Names +
                        " cannot be rewritten";
        [[fallthrough]];
    }
    case SaveResult::Failed:
        AppDialogs().ApplicationErrorBox(this, ErrorBoxText(Outcome.Error));
        break;
    case SaveResult::NothingToSave:
    case SaveResult::KeptOtherChange:
        break; // the rows stay marked
    }
}

void TfrmMain::RestoreOptionsFile() {
    WindowPrompts Prompts(this);
    if (FSession.Restore(Prompts))
        close();
}

void TfrmMain::OpenOptionsFile(const std::string& Path, bool Remember) {
    // Loaded before the pages go: a file that cannot be loaded leaves the window as it was.
    FSession.Load(Path);
    ClearOptionPages();
    SetIncLocation(Path);
    ShowOptionPages();
    if (Remember && !RememberLastPath(Path))
        TellPathNotKept();
}

void TfrmMain::TellPathNotKept() {
    // The file stays open for this run; the settings file keeps the path it had.
    const QString Note = "The path of this file cannot be kept in the settings file, so the file will not be "
                         "opened at the next start";
    if (FCentred)
        AppDialogs().Information(this, Note);
    else
        FStartupNote = Note; // a box over a window not yet there stands at the screen's corner
}

void TfrmMain::ReloadFromDisk() {
    const std::string Path = IncLocation();
    if (Path.empty())
        return;
    if (!MayDropChanges("Do you want to read the options file again from disk and drop them?"))
        return;
    RereadFile();
}

void TfrmMain::RereadFile() {
    const std::string Path = IncLocation();
    // The user stays where they were: the same group and option, wherever the new text has them.
    const int Page = PageControl1->currentIndex();
    const TfmBaseOption* Shown = BuiltFrameOfPage(Page);
    const std::optional<std::string> Group =
        Page > 0 ? std::optional(FPages->Groups()[static_cast<std::size_t>(Page) - 1]) : std::nullopt;
    const int Row = Shown ? Shown->SelectedRow() : -1;
    const std::string Option = Row >= 0 ? Shown->Item(Row).Name : std::string();
    OpenOptionsFile(Path, false);
    const std::vector<std::string>& Groups = FPages->Groups();
    const auto Found = Group ? std::find(Groups.begin(), Groups.end(), *Group) : Groups.end();
    if (Found == Groups.end())
        return;
    const int Again = static_cast<int>(Found - Groups.begin()) + 1;
    PageControl1->setCurrentIndex(Again);
    if (TfmBaseOption* Frame = FrameOfPage(Again); Frame && Row >= 0) {
        int Match = Row < Frame->RowCount() && Frame->Item(Row).Name == Option ? Row : -1;
        for (int I = 0; Match < 0 && I < Frame->RowCount(); ++I)
            if (Frame->Item(I).Name == Option)
                Match = I;
        if (Match >= 0)
            Frame->SelectRow(Match);
    }
    FocusShownPage();
}

bool TfrmMain::MayDropChanges(const QString& Question) {
    return !HasUnsavedChanges() ||
           AppDialogs().WarningYesNo(this, "Your changes have not been saved.\r\n\r\n" + Question, false);
}

void TfrmMain::FindFirst() {
    Find->First();
}

void TfrmMain::FindNext() {
    Find->Next();
}

void TfrmMain::FindPrevious() {
    Find->Previous();
}

void TfrmMain::CloseFind() {
    // Back to the list with the found row, so that Space toggles it; moved before the bar hides, which
    // would pass the focus on to the next button first.
    FrameOfPage(PageControl1->currentIndex());
    FocusShownPage();
    Find->Hide();
}

void TfrmMain::UndoStep() {
    History->Undo();
}

void TfrmMain::RedoStep() {
    History->Redo();
}

void TfrmMain::keyPressEvent(QKeyEvent* Event) {
    // With the find bar open, Esc closes the bar, not the window.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier && Find->IsOpen()) {
        CloseFind();
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TfrmMain::OpenDroppedFile(const std::string& File) {
    Guarded(this, [&] {
        // A drop comes easier than a Load, so changed rows are not lost to it without a question.
        if (MayDropChanges("Do you want to open \"" + DisplayText(File) + "\" and drop them?"))
            OpenOptionsFile(File);
    });
}

bool TfrmMain::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate)
        Placement.Activated();
    return QDialog::event(Event);
}

void TfrmMain::done(int Result) {
    Placement.Remember();
    QDialog::done(Result);
}
