#include "app/MainForm.h"

#include "app/DiskFollower.h"
#include "app/ChangesView.h"
#include "app/DefaultCopyRows.h"
#include "app/FindBar.h"
#include "app/OptionPages.h"
#include "app/WindowAccessible.h"
#include "frames/BaseOptionFrame.h"
#include "frames/DesignScale.h"
#include "frames/OptionRowModel.h"
#include "frames/PageTabs.h"
#include "model/Exception.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "session/FilePrompts.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr QSize DesignClientSize(626, 366);
constexpr QSize DesignMinimumWindow(580, 330);

// The platform's window font: the desktop's general interface font, unless the application was given another.
QFont DesktopFont() {
    return WindowFont();
}

// The fixed-pitch font, looked up only when the widget is first shown: the raw text page never is, and the
// lookup costs start-up time.
class FixedFontOnShow : public QObject {
public:
    explicit FixedFontOnShow(QWidget* Widget) : QObject(Widget) { Widget->installEventFilter(this); }
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Show) {
            static_cast<QWidget*>(Watched)->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            Watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

QString WithShortcut(const QString& Hint, const QKeySequence& Key) {
    return Hint + " (" + Key.toString(QKeySequence::NativeText) + ")";
}

// A file dropped on the window: one local file, else nothing.
std::optional<std::string> DroppedFile(const QMimeData* Data) {
    if (!Data || !Data->hasUrls() || Data->urls().size() != 1 || !Data->urls().front().isLocalFile())
        return std::nullopt;
    // The URL's own bytes: its local file, decoded and encoded again, would lose a name that is not UTF-8.
    return QByteArray::fromPercentEncoding(Data->urls().front().path(QUrl::FullyEncoded).toLatin1())
        .toStdString();
}

QList<QRect> AvailableScreens() {
    QList<QRect> Screens;
    for (const QScreen* Screen : QGuiApplication::screens())
        Screens << Screen->availableGeometry();
    return Screens;
}
} // namespace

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
    : QDialog(Parent), FSession(GetOptionsManager()),
      FLayout(DesignClientSize, DesignScale(DesktopFont(), logicalDpiY())), FStartFile(std::move(StartFile)) {
    InstallWindowAccessibility();
    CreateControls();
    RestorePlacement();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // The frames call this window; they go while it is still whole.
    ClearOptionPages();
}

void TfrmMain::CreateControls() {
    setWindowTitle(QString(ApplicationTitle) + "[*]");
    setAcceptDrops(true);
    // A main window, not a dialog: it carries the taskbar button. Enter and Esc still work as in a dialog.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(FLayout.DesignSize());
    FMinimumWindow = ScaleSize(DesignMinimumWindow, FLayout.Scale());
    setMinimumSize(FMinimumWindow);

    const auto Add = [this](QWidget* Control, QRect Design, unsigned Anchors) {
        FLayout.Add(Control, Design, Anchors);
    };
    constexpr unsigned TopLeft = AnchorLeft | AnchorTop;
    constexpr unsigned TopRight = AnchorTop | AnchorRight;
    constexpr unsigned AllSides = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
    constexpr unsigned BottomLeft = AnchorLeft | AnchorBottom;
    constexpr unsigned BottomRight = AnchorRight | AnchorBottom;

    lOptionsFile = new QLabel("Corvala &Option File:", this);
    eIncLocation = new QLineEdit(this);
    eIncLocation->setObjectName("eIncLocation");
    eIncLocation->setEnabled(false);
    eIncLocation->setReadOnly(true); // assistive technology must not offer it as editable
    lOptionsFile->setBuddy(eIncLocation);
    lOptionsFile->adjustSize();
    Add(lOptionsFile, QRect(QPoint(8, 11), lOptionsFile->size()), TopLeft);
    Add(eIncLocation, QRect(115, 8, 422, 21), TopLeft | AnchorRight);

    aLoad = new QAction("&Load", this);
    aLoad->setShortcut(QKeySequence::Open);
    aLoad->setToolTip(WithShortcut("Load options file", aLoad->shortcut()));
    aSave = new QAction("&Save", this);
    aSave->setShortcut(QKeySequence::Save);
    aSave->setToolTip(WithShortcut("Save your changes", aSave->shortcut()));
    aRestore = new QAction("&Restore", this);
    aRestore->setToolTip("Restore to the your original Corvala options file");
    aHelp = new QAction("&Help", this);
    aHelp->setShortcut(Qt::Key_F1);
    aHelp->setToolTip(WithShortcut("Displays the help file", aHelp->shortcut()));
    aReload = new QAction("Reload", this);
    aReload->setShortcut(Qt::Key_F5);
    aFind = new QAction("Find", this);
    aFind->setShortcut(QKeySequence::Find);
    aFindNext = new QAction("Find Next", this);
    aFindNext->setShortcut(Qt::Key_F3);
    aFindPrevious = new QAction("Find Previous", this);
    aFindPrevious->setShortcut(Qt::SHIFT | Qt::Key_F3);
    aUndo = new QAction("&Undo", this);
    aUndo->setShortcut(QKeySequence::Undo);
    aRedo = new QAction("&Redo", this);
    aRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    aChanges = new QAction("&Changes", this);
    aChanges->setShortcut(Qt::CTRL | Qt::Key_D);
    aChanges->setToolTip(WithShortcut("Lists the changes not saved and the differences from the default copy",
                                      aChanges->shortcut()));
    for (QAction* Action :
         {aLoad, aSave, aRestore, aHelp, aReload, aFind, aFindNext, aFindPrevious, aUndo, aRedo, aChanges})
        addAction(Action);
    connect(aLoad, &QAction::triggered, this, [this] { Guarded(this, [this] { LoadOptionsFile(); }); });
    connect(aSave, &QAction::triggered, this, [this] { Guarded(this, [this] { SaveOptionsFile(); }); });
    connect(aRestore, &QAction::triggered, this, [this] { Guarded(this, [this] { RestoreOptionsFile(); }); });
    connect(aHelp, &QAction::triggered, this, [this] { Guarded(this, [this] { bHelpClick(); }); });
    connect(aReload, &QAction::triggered, this, [this] { Guarded(this, [this] { ReloadFromDisk(); }); });
    connect(aFind, &QAction::triggered, this, [this] { Finder()->Open(); });
    connect(aFindNext, &QAction::triggered, this, [this] { Guarded(this, [this] { FindNext(); }); });
    connect(aFindPrevious, &QAction::triggered, this, [this] { Guarded(this, [this] { FindPrevious(); }); });
    connect(aUndo, &QAction::triggered, this, [this] { Guarded(this, [this] { UndoStep(); }); });
    connect(aRedo, &QAction::triggered, this, [this] { Guarded(this, [this] { RedoStep(); }); });
    connect(aChanges, &QAction::triggered, this,
            [this] { Guarded(this, [this] { ChangesList()->Open(); }); });
    UpdateHistoryActions();

    const auto ActionButton = [this](QAction* Action) {
        auto* Button = new QPushButton(Action->text(), this);
        Button->setToolTip(Action->toolTip());
        connect(Button, &QPushButton::clicked, Action, &QAction::trigger);
        return Button;
    };
    bLoadOptions = ActionButton(aLoad);
    Add(bLoadOptions, QRect(543, 6, 75, 25), TopRight);

    PageControl1 = new PageTabs(this);
    PageControl1->setObjectName("PageControl1");
    Add(PageControl1, QRect(8, 37, 610, 290), AllSides);
    TabSheet6 = new QWidget;
    auto* SheetLayout = new QVBoxLayout(TabSheet6);
    SheetLayout->setContentsMargins(3, 3, 3, 3);
    mOptionsInc = new QPlainTextEdit(TabSheet6);
    mOptionsInc->setLineWrapMode(QPlainTextEdit::NoWrap);
    mOptionsInc->setReadOnly(true);
    SheetLayout->addWidget(mOptionsInc);
    PageControl1->addTab(TabSheet6, "CorvalaOptions.inc");
    FPages = new OptionPages(PageControl1, this);
    PageControl1->setPageMaker([this](int Index) { Guarded(this, [&] { FPages->Frame(Index); }); });
    connect(FPages, &OptionPages::UnsavedChanged, this, &TfrmMain::setWindowModified);
    FPages->SetHistoryActions(aUndo, aRedo);
    connect(FPages, &OptionPages::RowsEdited, this, &TfrmMain::RecordStep);
    FDisk = new DiskFollower(*this, FLayout, PageControl1);
    FDefaults = new DefaultCopyRows(*FPages, *PageControl1, this);
    connect(PageControl1, &PageTabs::currentChanged, this, [this](int Index) {
        if (FSettingPage)
            return;
        Guarded(this, [&] {
            PageControl1Change(Index);
            ApplyTabOrder();
        });
    });

    // A first start has no pages; say what to do instead of showing a blank area.
    lEmptyHint = new QLabel("Load an options file to begin", PageControl1);
    lEmptyHint->setAlignment(Qt::AlignCenter);
    lEmptyHint->setWordWrap(true);
    lEmptyHint->setForegroundRole(QPalette::PlaceholderText);

    bHelp = new QPushButton(aHelp->text(), this);
    bHelp->setToolTip(aHelp->toolTip());
    connect(bHelp, &QPushButton::clicked, aHelp, &QAction::trigger);
    Add(bHelp, QRect(8, 333, 75, 25), BottomLeft);
    bRestore = ActionButton(aRestore);
    Add(bRestore, QRect(89, 333, 75, 25), BottomLeft);
    bChanges = ActionButton(aChanges);
    Add(bChanges, QRect(170, 333, 75, 25), BottomLeft);
    bOK = ActionButton(aSave);
    bOK->setDefault(true);
    Add(bOK, QRect(462, 333, 75, 25), BottomRight);
    bCancel = new QPushButton("Close", this);
    connect(bCancel, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bCancelClick(); }); });
    Add(bCancel, QRect(543, 333, 75, 25), BottomRight);

    PageControl1->setMarkToolTip("Changes not saved yet");
    // The find bar is made when first asked for: the first paint does not show it.
    ApplyTabOrder();
}

FindBar* TfrmMain::Finder() {
    if (!FindBar1)
        CreateFindBar();
    return FindBar1;
}

void TfrmMain::CreateFindBar() {
    // Between the left and right buttons, where the design leaves room.
    FindBar1 = new FindBar(this);
    FLayout.Add(FindBar1, QRect(251, 333, 205, 25), AnchorLeft | AnchorRight | AnchorBottom);
    connect(FindBar1, &FindBar::TextEdited, this, [this] { Guarded(this, [this] { FindFirst(); }); });
    connect(FindBar1, &FindBar::NextRequested, this, [this] { Guarded(this, [this] { FindNext(); }); });
    connect(FindBar1, &FindBar::PreviousRequested, this,
            [this] { Guarded(this, [this] { FindPrevious(); }); });
    connect(FindBar1, &FindBar::CloseRequested, this, [this] { CloseFind(); });
    FLayout.Apply(size());
    ApplyTabOrder();
}

ChangesView* TfrmMain::ChangesList() {
    if (!FChangesView) {
        FChangesView = new ChangesView(*FPages, *FDefaults, this);
        connect(FChangesView, &ChangesView::GoToRow, this, [this](int Page, int Row) {
            PageControl1->setCurrentIndex(Page);
            if (TfmBaseOption* Frame = FrameOfPage(Page); Frame && Row < Frame->RowCount())
                Frame->SelectRow(Row);
            FocusShownPage();
        });
    }
    return FChangesView;
}

void TfrmMain::ApplyTabOrder() {
    // The tabs, the page shown (its list, then its description), then the buttons. Only the shown
    // page's widgets can take focus, so the others need no place: ordering them all would cost time
    // growing with the square of the pages.
    QList<QWidget*> Order{PageControl1->tabRow()};
    if (TfmBaseOption* Frame = BuiltFrameOfPage(PageControl1->currentIndex()))
        Order << Frame->Inside().List << Frame->Inside().Description;
    if (FindBar1)
        Order << FindBar1->eFind;
    Order << bOK << bCancel << bHelp << eIncLocation << bLoadOptions << bRestore << bChanges;
    for (qsizetype I = 1; I < Order.size(); ++I)
        setTabOrder(Order[I - 1], Order[I]);
}

void TfrmMain::FormCreate() {
    // Shown once the window is: a box over a window not yet there stands at the screen's corner.
    FStartupError = ErrorOf([this] {
        // The desktop's own interface font; the raw text keeps a fixed-pitch one.
        setFont(DesktopFont());
        new FixedFontOnShow(mOptionsInc);
        FHelpFile = ChangeFileExt(ApplicationFilePath(), ".chm");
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
    // The label takes the width its caption needs; the field fills what is left up to the button.
    lOptionsFile->adjustSize();
    QRect& Label = FLayout.Design(lOptionsFile);
    Label.setSize(lOptionsFile->size());
    QRect& Edit = FLayout.Design(eIncLocation);
    QRect& Button = FLayout.Design(bLoadOptions);
    Edit.moveLeft(Label.left() + Label.width() + FLayout.Scaled(6));
    Edit.setWidth(Button.left() - Edit.left() - FLayout.Scaled(6));
    Button.moveTop(Button.top() + FLayout.Scaled(1));
    FLayout.Apply(size());
}

void TfrmMain::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    FLayout.Apply(size());
    lEmptyHint->setGeometry(PageControl1->rect());
    ApplyMinimumWindowSize();
}

void TfrmMain::moveEvent(QMoveEvent* Event) {
    QDialog::moveEvent(Event);
    ApplyMinimumWindowSize(); // the frame's size is known once the window manager has framed it
}

void TfrmMain::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    // The window manager tells the frame's size without a move; by activation it has told it.
    if (Event->type() == QEvent::ActivationChange)
        ApplyMinimumWindowSize();
}

void TfrmMain::ApplyMinimumWindowSize() {
    const QSize Frame = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
    QSize Minimum = FMinimumWindow;
    // A big font on a small screen: the window may still be made to fit.
    if (const QScreen* Screen = screen())
        Minimum = Minimum.boundedTo(Screen->availableGeometry().size());
    setMinimumSize(Minimum - Frame);
}

void TfrmMain::FitTabCaptions() {
    // With room for the unsaved marker beside every caption, so that a mark appearing later shortens none.
    const int Missing = PageControl1->wholeCaptionsWidth() - PageControl1->width();

    if (Missing <= 0 || !PageControl1->isVisible())
        return;
    int Width = width() + Missing;
    if (const QScreen* Screen = screen())
        Width = std::min(Width, Screen->availableGeometry().width() - (frameGeometry().width() - width()));
    if (Width > width()) {
        resize(Width, height());
        FFittedSize = size();
    }
}

void TfrmMain::ShowEmptyHint() {
    const bool Empty = PageControl1->count() <= 1;
    lEmptyHint->setVisible(Empty);
    if (!Empty)
        return;
    if (!FLoadedFile) {
        lEmptyHint->setText("Load an options file to begin");
        return;
    }
    // A file was read but none of the headings stands in it: say which were looked for, and where they are
    // set.
    std::vector<std::string> Groups;
    try {
        Groups = StoredGroupSettings().GroupList;
    } catch (const std::exception&) {
        // the settings file's trouble was told when it was read
    }
    constexpr std::size_t Listed = 8;
    QString Headings;
    for (std::size_t I = 0; I < Groups.size() && I < Listed; ++I)
        Headings += "\n{---" + DisplayText(Groups[I], 200) + "---}";
    if (Groups.size() > Listed)
        Headings += QString("\nand %1 more").arg(Groups.size() - Listed);
    lEmptyHint->setText(
        "No option group was found in " + DisplayText(FLoadedFile->substr(FLoadedFile->rfind('/') + 1)) +
        ".\nThe headings looked for:" + Headings +
        "\n\nThe groups are set under [OptionName] in the settings file\n" + DisplayPath(SettingsFilePath()) +
        "\nHelp (F1), \"The settings file and groups\", tells how to add your own.");
}

void TfrmMain::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (FCentred)
        return;
    FCentred = true;
    ApplyMinimumWindowSize();
    if (!FStoredPlacement.Width || !FStoredPlacement.Height)
        FitTabCaptions(); // a size the user chose stays as it was
    // Again with the window frame, now that it is known: wholly on one screen, shrunk if it must be.
    QRect Frame = frameGeometry();
    if (const QScreen* Screen = screen();
        Screen && !parentWidget() && (!FStoredPlacement.Left || !FStoredPlacement.Top))
        Frame.moveCenter(Screen->availableGeometry().center());
    const QRect Placed = KeepOnScreen(Frame, AvailableScreens());
    if (Placed.size() != Frame.size())
        resize(size() - (Frame.size() - Placed.size()));
    if (Placed.topLeft() != frameGeometry().topLeft())
        move(Placed.topLeft());
    FShownPlacement = CurrentPlacement();
    FShownPlacement.Split = FPages->Split();
    if (FStartupError)
        QTimer::singleShot(0, this, [this] {
            const QString Text = *std::exchange(FStartupError, std::nullopt);
            Guarded(this, [&] { AppDialogs().ApplicationErrorBox(this, Text); });
        });
    if (FStartupNote)
        QTimer::singleShot(0, this, [this] {
            const QString Text = *std::exchange(FStartupNote, std::nullopt);
            Guarded(this, [&] { AppDialogs().Information(this, Text); });
        });
}

TfrmMain::Probe TfrmMain::Inside() const {
    return {lOptionsFile, eIncLocation, bLoadOptions, PageControl1,
            lEmptyHint,   mOptionsInc,  bHelp,        bRestore,
            bOK,          bCancel,      aLoad,        aSave,
            aRestore,     aUndo,        aRedo,        const_cast<TfrmMain*>(this)->Finder()};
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
    FLoadedFile = IncLocation();
    FDisk->Follow(*FLoadedFile);
    BuildOptionPages();
    FDefaults->Compare(FSession);
    FitTabCaptions();
    ShowFirstPage();
}

void TfrmMain::ShowFirstPage() {
    // Set from code, so the change handler stays out of it.
    FSettingPage = true;
    if (PageControl1->count() > 1) {
        FrameOfPage(1);
        PageControl1->setCurrentIndex(1);
    }
    FSettingPage = false;
    ApplyTabOrder();
    ShowEmptyHint();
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
    FLoadedFile.reset();
    FDisk->Stop();
    FSettingPage = true;
    FPages->Clear();
    FSettingPage = false;
    ShowEmptyHint();
    FFinder.Forget();
    FDefaults->Forget();
    // The steps were made on rows that are gone.
    FHistory.Clear();
    UpdateHistoryActions();
    if (FindBar1)
        FindBar1->SetStatus({});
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
    if (!FileExists(FHelpFile)) {
        AppDialogs().ErrorMessage(this, "Unable to locate the help file\r\n  " + DisplayPath(FHelpFile));
        return;
    }
    if (FHelpViewer && FHelpViewer->state() != QProcess::NotRunning)
        return; // still open from the last press
    const auto CannotOpen = [this] {
        AppDialogs().ErrorMessage(this,
                                  "Unable to open the help file\r\n  " + DisplayPath(FHelpFile) +
                                      "\r\n\r\nOpening it needs a viewer for .chm files, such as xchm, and "
                                      "xdg-open (Debian: apt-get install xchm xdg-utils)");
    };
    FHelpViewer = StartDesktopViewer(FHelpFile, this);
    if (!FHelpViewer) {
        CannotOpen();
        return;
    }
    // xdg-open's own codes for "no tool for it" and "the opening failed"; a viewer's end says nothing.
    connect(FHelpViewer, &QProcess::finished, this,
            [this, CannotOpen](int Code, QProcess::ExitStatus Status) {
                if (Status == QProcess::NormalExit && (Code == 3 || Code == 4))
                    Guarded(this, CannotOpen);
            });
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

std::vector<FoundRow> TfrmMain::FindMatches() {
    return FFinder.Matches(Finder()->Text(), *this, FPages->Groups());
}

void TfrmMain::ShowFound(const FoundRow& Found, std::size_t Number, std::size_t Count) {
    PageControl1->setCurrentIndex(Found.Page);
    QString Row;
    if (TfmBaseOption* Frame = FrameOfPage(Found.Page)) {
        Frame->SelectRow(Found.Row);
        // The name as the list shows it.
        Row = OptionRowModel::ShownName(Frame->Item(Found.Row).Name) + ", " +
              DisplayText(FPages->Groups()[static_cast<std::size_t>(Found.Page) - 1]) +
              (Frame->Item(Found.Row).Checked ? ", checked" : ", not checked");
    }
    Finder()->SetStatus(QString("%1 of %2").arg(Number).arg(Count), Row);
}

void TfrmMain::FindFirst() {
    const std::vector<FoundRow> Found = FindMatches();
    if (Found.empty()) {
        FindBar1->SetStatus(FindBar1->Text().isEmpty() ? QString() : QString("No match"));
        return;
    }
    ShowFound(Found.front(), 1, Found.size());
}

void TfrmMain::FindStep(bool Forward) {
    if (Finder()->Text().isEmpty()) {
        FindBar1->Open();
        return;
    }
    FindBar1->show();
    const std::vector<FoundRow> Found = FindMatches();
    if (Found.empty()) {
        FindBar1->SetStatus("No match");
        return;
    }
    // From the row shown now, so that a row the user picked meanwhile counts as the place to go on from.
    const int Page = PageControl1->currentIndex();
    const TfmBaseOption* Frame = FrameOfPage(Page);
    const FoundRow Here{Page, Frame ? Frame->SelectedRow() : -1};
    const std::size_t At = RowFinder::Step(Found, Here, Forward);
    ShowFound(Found[At], At + 1, Found.size());
}

void TfrmMain::FindNext() {
    FindStep(true);
}

void TfrmMain::FindPrevious() {
    FindStep(false);
}

void TfrmMain::CloseFind() {
    // Back to the list with the found row, so that Space toggles it; moved before the bar hides, which
    // would pass the focus on to the next button first.
    FrameOfPage(PageControl1->currentIndex());
    FocusShownPage();
    if (FindBar1)
        FindBar1->hide();
}

void TfrmMain::RecordStep(int Page, const std::vector<int>& Rows) {
    const TfmBaseOption* Frame = BuiltFrameOfPage(Page);
    if (!Frame)
        return;
    EditStep Step{Page - 1, {}};
    for (int Row : Rows)
        Step.Rows.push_back({Row, Frame->Item(Row).Checked});
    FHistory.Record(std::move(Step));
    UpdateHistoryActions();
}

void TfrmMain::UndoStep() {
    if (std::optional<EditStep> Step = FHistory.Undo())
        ShowStep(*Step);
    UpdateHistoryActions();
}

void TfrmMain::RedoStep() {
    if (std::optional<EditStep> Step = FHistory.Redo())
        ShowStep(*Step);
    UpdateHistoryActions();
}

void TfrmMain::ShowStep(const EditStep& Step) {
    const int Page = Step.Group + 1;
    if (Step.Rows.empty() || Page >= PageControl1->count())
        return;
    PageControl1->setCurrentIndex(Page);
    TfmBaseOption* Frame = FrameOfPage(Page); // made again if it was never built or went
    if (!Frame)
        return;
    std::vector<std::pair<int, bool>> Checks;
    Checks.reserve(Step.Rows.size());
    for (const EditStep::Row& Row : Step.Rows)
        Checks.emplace_back(Row.Index, Row.Checked);
    Frame->ApplyChecks(Checks);
    if (Step.Rows.front().Index < Frame->RowCount())
        Frame->SelectRow(Step.Rows.front().Index);
    FocusShownPage();
}

void TfrmMain::UpdateHistoryActions() {
    aUndo->setEnabled(FHistory.CanUndo());
    aRedo->setEnabled(FHistory.CanRedo());
}

void TfrmMain::keyPressEvent(QKeyEvent* Event) {
    // With the find bar open, Esc closes the bar, not the window.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier && FindBar1 &&
        FindBar1->isVisible()) {
        CloseFind();
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* Event) {
    if (DroppedFile(Event->mimeData()))
        Event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* Event) {
    const std::optional<std::string> Path = DroppedFile(Event->mimeData());
    if (!Path)
        return;
    Event->acceptProposedAction();
    // Opened once the drop is over: an error box inside the drop would hold the dragging program.
    QTimer::singleShot(0, this, [this, File = *Path] {
        Guarded(this, [&] {
            // A drop comes easier than a Load, so changed rows are not lost to it without a question.
            if (MayDropChanges("Do you want to open \"" + DisplayText(File) + "\" and drop them?"))
                OpenOptionsFile(File);
        });
    });
}

WindowPlacement TfrmMain::CurrentPlacement() const {
    // The inside of the window, not its frame: the frame is the window manager's, and known only later.
    return {geometry().x(), geometry().y(), width(), height(), FPages->Split()};
}

void TfrmMain::RestorePlacement() {
    try {
        FStoredPlacement = ReadWindowPlacement(GetSettingsFileName());
    } catch (const std::exception&) {
        return; // the settings folder's trouble is told when the last path is read
    }
    const WindowPlacement& Stored = FStoredPlacement;
    FPages->SetSplit(Stored.Split);
    if (Stored.Width && Stored.Height)
        resize(*Stored.Width, *Stored.Height);
    if (!Stored.Left || !Stored.Top)
        return;
    setGeometry(KeepOnScreen(QRect(QPoint(*Stored.Left, *Stored.Top), size()), AvailableScreens()));
}

void TfrmMain::RememberPlacement() {
    if (!FCentred)
        return; // never shown: nothing the user placed
    const WindowPlacement Now = CurrentPlacement();
    if (Now == FShownPlacement)
        return;
    // Keys that did not change since the window appeared are left as the file has them.
    WindowPlacement Before = FStoredPlacement;
    const auto Keep = [](std::optional<int>& Stored, const std::optional<int>& Shown,
                         const std::optional<int>& Current) {
        if (Shown == Current && !Stored)
            Stored = Current;
    };
    Keep(Before.Left, FShownPlacement.Left, Now.Left);
    Keep(Before.Top, FShownPlacement.Top, Now.Top);
    // The size as a pair: one without the other is no size. A width the captions alone needed is the
    // program's, unless the user had a size of their own; the next start finds it again by itself.
    const bool Resized = Now.Width != FShownPlacement.Width || Now.Height != FShownPlacement.Height;
    const bool ByUser = FFittedSize != size() || (FStoredPlacement.Width && FStoredPlacement.Height);
    if (Resized && ByUser) {
        Before.Width.reset();
        Before.Height.reset();
    } else {
        Before.Width = Now.Width;
        Before.Height = Now.Height;
    }
    Keep(Before.Split, FShownPlacement.Split, Now.Split);
    try {
        WriteWindowPlacement(GetSettingsFileName(), Now, Before);
    } catch (const std::exception&) {
        // Only the window's place is lost; the user's files are not touched by this.
    }
}

bool TfrmMain::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate && !FPlacedByDesktop && FCentred) {
        // The window manager has framed and placed the window by now; its place from here on is the
        // one the user left alone.
        FPlacedByDesktop = true;
        FShownPlacement.Left = geometry().x();
        FShownPlacement.Top = geometry().y();
    }
    return QDialog::event(Event);
}

void TfrmMain::done(int Result) {
    RememberPlacement();
    QDialog::done(Result);
}
