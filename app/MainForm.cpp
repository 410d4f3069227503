#include "app/MainForm.h"

#include "app/AppIdentity.h"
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
#include "model/GroupScan.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/WindowProcess.h"
#include "session/OptionsSession.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <functional>
#include <optional>

TfrmMain::TfrmMain(QWidget* Parent, std::optional<std::string> StartFile)
    : QDialog(Parent), MainControls(DesignScale(DesktopFont(), logicalDpiY())), Session(GetOptionsManager()),
      StartFile(std::move(StartFile)) {
    InstallWindowAccessibility();
    Actions.CreateActions(this);
    BuildControls(this, Actions);
    ConnectControls();
    Placement.Restore(Pages);
    FormCreate();
}

TfrmMain::~TfrmMain() {
    if (StartPending)
        ReleaseThemeIcon();
    // The frames call this window; they go while it is still whole.
    ClearOptionPages();
}

void TfrmMain::ConnectControls() {
    // Until the start's file is read, a command would act on half a window.
    const auto Run = [this](QAction* Action, std::function<void()> Command) {
        connect(Action, &QAction::triggered, this, [this, Command = std::move(Command)] {
            if (!StartPending)
                Guarded(this, Command);
        });
    };
    Run(Actions.aLoad, std::bind_front(&TfrmMain::aLoadExecute, this));
    Run(Actions.aSave, std::bind_front(&TfrmMain::aSaveExecute, this));
    Run(Actions.aRestore, std::bind_front(&TfrmMain::aRestoreExecute, this));
    Run(Actions.HelpAction, std::bind_front(&TfrmMain::bHelpClick, this));
    Run(Actions.ReloadAction, std::bind_front(&TfrmMain::ReloadFromDisk, this));
    Run(Actions.FindNextAction, std::bind_front(&TfrmMain::FindNext, this));
    Run(Actions.FindPreviousAction, std::bind_front(&TfrmMain::FindPrevious, this));
    Run(Actions.UndoAction, std::bind_front(&TfrmMain::UndoStep, this));
    Run(Actions.RedoAction, std::bind_front(&TfrmMain::RedoStep, this));
    Run(Actions.FindAction, [this] { Find->Bar()->Open(); });
    Run(Actions.ChangesAction, [this] { ChangesList()->Open(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bCancelClick(); }); });

    Pages = new OptionPages(PageControl1, this);
    PageControl1->setPageMaker([this](int Index) { Guarded(this, [&] { Pages->Frame(Index); }); });
    connect(Pages, &OptionPages::UnsavedChanged, this, &TfrmMain::setWindowModified);
    Pages->SetHistoryActions(Actions.UndoAction, Actions.RedoAction);
    History = std::make_unique<PageHistory>(PageControl1, Pages, Actions.UndoAction, Actions.RedoAction,
                                            [this] { FocusShownPage(); });
    connect(Pages, &OptionPages::RowsEdited, this,
            [this](int Page, const std::vector<int>& Rows) { History->Record(Page, Rows); });
    Disk = new DiskFollower({this, Session, *Pages, [this] { RereadFile(); }}, Layout, PageControl1);
    Defaults = new DefaultCopyRows(*Pages, *PageControl1, this);
    Files = std::make_unique<FileCommands>(
        Session, *Pages, *Defaults,
        FileCommands::Window{this, eIncLocation, PageControl1, [this] { ClearOptionPages(); },
                             [this] { ShowOptionPages(); }, [this] { FocusShownPage(); }});
    connect(PageControl1, &PageTabs::currentChanged, this, [this](int Index) {
        if (SettingPage)
            return;
        Guarded(this, [&] {
            PageControl1Change(Index);
            ApplyTabOrder();
        });
    });

    Find = new PageFind(this, PageControl1, Pages, *this);
    connect(Find, &PageFind::BarMade, this, [this](FindBar* Bar) {
        PlaceFindBar(Bar, size());
        ApplyTabOrder();
    });
    connect(Find, &PageFind::CloseRequested, this, &TfrmMain::CloseFind);
    new FileDrop(this, [this](const std::string& File) {
        if (!StartPending)
            Files->OpenDropped(File);
    });
    ApplyTabOrder();
}

ChangesView* TfrmMain::ChangesList() {
    if (!Changes) {
        Changes = new ChangesView(*Pages, *Defaults, this);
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
        // The path shows at once; the file is read once the window has painted itself.
        if (StartFile)
            SetIncLocation(*StartFile);
        else
            ReadLastPath();
        StartPending = StartFile || NamesAFileToLoad(IncLocation());
    });
    if (!StartPending) {
        FocusShownPage();
        return;
    }
    // Neither a hint that there is no file nor a focused button that takes no command yet; the pages
    // stand below the tabs to come, so that nothing moves when they do.
    EmptyHint->hide();
    PageControl1->setTabRowReserved(true);
    setFocus(Qt::OtherFocusReason);
    HoldThemeIcon();
}

void TfrmMain::FinishStart() {
    if (isVisible()) { // closed before it painted: nothing is read for it
        if (!StartFile || !Files->OpenStartFile(*StartFile))
            Guarded(this, [this] {
                if (StartFile)
                    ReadLastPath();
                ReloadOptions();
            });
        if (PageControl1->count() <= 1) {
            ShowEmptyHint(LoadedFile);
            FocusShownPage();
        }
    }
    PageControl1->setTabRowReserved(false);
    StartPending = false;
    ReleaseThemeIcon();
    emit Started();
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
    if (Event->type() == QEvent::LayoutDirectionChange)
        LayOut(size());
}

void TfrmMain::FitTabCaptions() {
    // With room for the unsaved marker beside every caption, so that a mark appearing later shortens none.
    const int Missing = PageControl1->wholeCaptionsWidth() - PageControl1->width();
    if (Missing > 0 && PageControl1->isVisible())
        Placement.Widen(Missing);
}

void TfrmMain::FitListedCaptions() {
    // The file's groups are a part of the listed ones, so the window need not grow once they are read. Nor
    // does it narrow when they are fewer: a window that changes its size once on the screen moves the
    // buttons under the user's pointer.
    std::vector<std::string> Names;
    try {
        for (const std::string& Listed : StoredGroupSettings().GroupList)
            Names.push_back(RegisteredGroupName(Listed));
    } catch (const std::exception&) {
        return; // the load tells what is wrong with the settings file
    }
    // Each tab is at least its padding wide, and past the screen's width more tabs change nothing: thousands
    // of groups need not all be made twice.
    const int Padding = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, PageControl1);
    if (Padding > 0) {
        const auto Enough = static_cast<std::size_t>(screen()->virtualSize().width() / Padding) + 2;
        if (Names.size() > Enough)
            Names.resize(Enough);
    }
    SettingPage = true;
    Pages->Add(Names);
    FitTabCaptions();
    Pages->Clear();
    SettingPage = false;
}

void TfrmMain::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (Centred)
        return;
    Centred = true;
    ApplyMinimumWindowSize(this);
    if (!Placement.HasStoredSize()) { // a size the user chose stays as it was
        if (StartPending)
            FitListedCaptions();
        else
            FitTabCaptions();
    }
    Placement.PlaceShown();
    if (StartupError)
        QTimer::singleShot(0, this, [this] {
            const QString Text = *std::exchange(StartupError, std::nullopt);
            Guarded(this, [&] { AppDialogs().ApplicationErrorBox(this, Text); });
        });
    Files->WindowShown();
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
            ChangesButton,
            bOK,
            bCancel,
            Actions.aLoad,
            Actions.aSave,
            Actions.aRestore,
            Actions.UndoAction,
            Actions.RedoAction,
            Find->Bar()};
}

void TfrmMain::ShowOptionPages() {
    LoadedFile = IncLocation();
    Disk->Follow(*LoadedFile);
    BuildOptionPages();
    Defaults->Compare(Session);
    if (!StartPending || !Placement.HasStoredSize()) // at the start, a size the user chose stays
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
    Pages->UpdateMarks();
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
    Pages->Add(Names);
}

bool TfrmMain::HasUnsavedChanges() const {
    return Pages->HasUnsavedChanges();
}

TfmBaseOption* TfrmMain::BuiltFrameOfPage(int Index) const {
    return Pages->BuiltFrame(Index);
}

TfmBaseOption* TfrmMain::FrameOfPage(int Index) {
    return Pages->Frame(Index);
}

void TfrmMain::ClearOptionPages() {
    LoadedFile.reset();
    Disk->Stop();
    SettingPage = true;
    Pages->Clear();
    SettingPage = false;
    ShowEmptyHint(LoadedFile);
    Find->Forget();
    Defaults->Forget();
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

void TfrmMain::bHelpClick() {
    Help.Open();
}

void TfrmMain::bCancelClick() {
    close();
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

bool TfrmMain::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate)
        Placement.Activated();
    // After the paint itself, once the frame is on the screen.
    if (Event->type() == QEvent::Paint && StartPending && !std::exchange(StartPosted, true))
        QTimer::singleShot(0, this, [this] { FinishStart(); });
    return QDialog::event(Event);
}

void TfrmMain::done(int Result) {
    Placement.Remember();
    QDialog::done(Result);
}
