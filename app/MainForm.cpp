#include "app/MainForm.h"

#include "frames/BaseOptionFrame.h"
#include "model/Description.h"
#include "model/Exception.h"
#include "model/GroupScan.h"
#include "model/OptionState.h"
#include "model/OptionsManager.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Settings.h"

#include <QAction>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>
#include <optional>

namespace {
constexpr QSize DesignClientSize(626, 366);
}

TfrmMain::TfrmMain(QWidget* Parent) : QDialog(Parent) {
    CreateControls();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // The frames call this window; they go while it is still whole.
    ClearOptionPages();
}

void TfrmMain::CreateControls() {
    setWindowTitle(ApplicationTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(DesignClientSize);
    setMinimumSize(580, 330);

    const auto Add = [this](QWidget* Control, QRect Design, bool Left, bool Top, bool Right, bool Bottom) {
        Control->setGeometry(Design);
        FAnchors.push_back({Control, Design, Left, Top, Right, Bottom});
    };

    lOptionsFile = new QLabel("Corvala &Option File:", this);
    eIncLocation = new QLineEdit(this);
    eIncLocation->setEnabled(false);
    lOptionsFile->setBuddy(eIncLocation);
    lOptionsFile->adjustSize();
    Add(lOptionsFile, QRect(QPoint(8, 11), lOptionsFile->size()), true, true, false, false);
    Add(eIncLocation, QRect(115, 8, 422, 21), true, true, true, false);

    aLoad = new QAction("&Load", this);
    aLoad->setToolTip("Load options file");
    aSave = new QAction("&Save", this);
    aSave->setToolTip("Save your changes");
    aRestore = new QAction("&Restore", this);
    aRestore->setToolTip("Restore to the your original Corvala options file");
    for (QAction* Action : {aLoad, aSave, aRestore})
        addAction(Action);
    connect(aLoad, &QAction::triggered, this, [this] { Guarded(this, [this] { LoadOptionsFile(); }); });
    connect(aSave, &QAction::triggered, this, [this] { Guarded(this, [this] { SaveOptionsFile(); }); });
    connect(aRestore, &QAction::triggered, this, [this] { Guarded(this, [this] { RestoreOptionsFile(); }); });

    const auto ActionButton = [this](QAction* Action) {
        auto* Button = new QPushButton(Action->text(), this);
        Button->setToolTip(Action->toolTip());
        connect(Button, &QPushButton::clicked, Action, &QAction::trigger);
        return Button;
    };
    bLoadOptions = ActionButton(aLoad);
    Add(bLoadOptions, QRect(543, 6, 75, 25), false, true, true, false);

    PageControl1 = new QTabWidget(this);
    Add(PageControl1, QRect(8, 37, 610, 290), true, true, true, true);
    TabSheet6 = new QWidget;
    auto* SheetLayout = new QVBoxLayout(TabSheet6);
    SheetLayout->setContentsMargins(3, 3, 3, 3);
    mOptionsInc = new QPlainTextEdit(TabSheet6);
    mOptionsInc->setLineWrapMode(QPlainTextEdit::NoWrap);
    mOptionsInc->setReadOnly(true);
    SheetLayout->addWidget(mOptionsInc);
    PageControl1->addTab(TabSheet6, "CorvalaOptions.inc");
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int Index) {
        if (!FSettingPage)
            Guarded(this, [&] { PageControl1Change(Index); });
    });

    bHelp = new QPushButton("&Help", this);
    bHelp->setToolTip("Displays the help file");
    connect(bHelp, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bHelpClick(); }); });
    Add(bHelp, QRect(8, 333, 75, 25), true, false, false, true);
    bRestore = ActionButton(aRestore);
    Add(bRestore, QRect(89, 333, 75, 25), true, false, false, true);
    bOK = ActionButton(aSave);
    bOK->setDefault(true);
    Add(bOK, QRect(462, 333, 75, 25), false, false, true, true);
    bCancel = new QPushButton("Close", this);
    connect(bCancel, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bCancelClick(); }); });
    Add(bCancel, QRect(543, 333, 75, 25), false, false, true, true);

    // Every tab stays in sight, its caption shortened when the tabs do not fit.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setElideMode(Qt::ElideRight);
    ApplyTabOrder();
}

void TfrmMain::ApplyTabOrder() {
    // The tabs, the page shown (its list, then its description), then the buttons.
    QList<QWidget*> Order{PageControl1->tabBar()};
    for (int Index = 1; Index < PageControl1->count(); ++Index)
        if (TfmBaseOption* Frame = FrameOfPage(Index))
            Order << Frame->ListBox1 << Frame->reDescription;
    Order << bOK << bCancel << bHelp << eIncLocation << bLoadOptions << bRestore;
    for (qsizetype I = 1; I < Order.size(); ++I)
        setTabOrder(Order[I - 1], Order[I]);
}

void TfrmMain::FormCreate() {
    Guarded(this, [this] {
        // The desktop's own interface font; the raw text keeps a fixed-pitch one.
        setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        QFont Fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mOptionsInc->setFont(Fixed);
        FHelpFile = ChangeFileExt(ApplicationFilePath(), ".chm");
        ArrangeFileRow();
        PageControl1->setTabVisible(0, false);
        ReadLastPath();
        ReloadOptions();
    });
}

QRect& TfrmMain::DesignRect(QWidget* Control) {
    for (Anchored& A : FAnchors)
        if (A.Control == Control)
            return A.Design;
    throw Exception("Unknown control");
}

void TfrmMain::ArrangeFileRow() {
    lOptionsFile->adjustSize();
    QRect& Label = DesignRect(lOptionsFile);
    Label.setSize(lOptionsFile->size());
    QRect& Edit = DesignRect(eIncLocation);
    QRect& Button = DesignRect(bLoadOptions);
    Edit.moveLeft(Label.left() + Label.width() + 6);
    Edit.setWidth(Button.left() - Edit.left() - 6);
    Button.moveTop(Button.top() + 1);
    ApplyAnchors();
}

void TfrmMain::ApplyAnchors() {
    const int Dx = width() - DesignClientSize.width();
    const int Dy = height() - DesignClientSize.height();
    for (const Anchored& A : FAnchors) {
        QRect R = A.Design;
        if (A.Right)
            A.Left ? R.setWidth(R.width() + Dx) : R.moveLeft(R.left() + Dx);
        if (A.Bottom)
            A.Top ? R.setHeight(R.height() + Dy) : R.moveTop(R.top() + Dy);
        A.Control->setGeometry(R);
    }
}

void TfrmMain::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    ApplyAnchors();
}

void TfrmMain::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (FCentred || parentWidget())
        return;
    FCentred = true;
    if (const QScreen* Screen = screen()) {
        QRect Frame = frameGeometry();
        Frame.moveCenter(Screen->availableGeometry().center());
        move(Frame.topLeft());
    }
}

std::string TfrmMain::IncLocation() const {
    return PathBytes(eIncLocation->text());
}

void TfrmMain::ReadLastPath() {
    const std::string Settings = GetSettingsFileName();
    if (!FileExists(Settings))
        return;
    eIncLocation->setText(DisplayPath(IniFile(Settings).ReadString("General", "path", "")));
}

void TfrmMain::ReloadOptions() {
    const std::string Path = IncLocation();
    if (!FileExists(Path))
        return;
    PageControl1->setUpdatesEnabled(false);
    try {
        std::string Bytes = ReadFileBytes(Path);
        RawTextBuffer Buffer = RawTextBuffer::FromBytes(Bytes);
        FIndex = DefineLineIndex(Buffer);
        FBuffer = std::move(Buffer);
        FBufferBytes = std::move(Bytes);
        FBufferPath = Path;
        ScanOptionGroups(Path);
        BuildOptionPages();
    } catch (...) {
        PageControl1->setUpdatesEnabled(true);
        PageControl1->update();
        throw;
    }
    PageControl1->setUpdatesEnabled(true);
    PageControl1->update();
    // Set from code, so the change handler stays out of it.
    FSettingPage = true;
    if (PageControl1->count() > 1)
        PageControl1->setCurrentIndex(1);
    FSettingPage = false;
}

void TfrmMain::ScanOptionGroups(const std::string& Path) {
    TOptionsManager& Manager = GetOptionsManager();
    Manager.Clear();
    const TGroupSettings Settings = ReadGroupSettings(Path);
    WalkOptionGroups(FBuffer, Settings.GroupList, Settings.Delimiter, Manager);
}

void TfrmMain::BuildOptionPages() {
    std::vector<std::string> Names;
    GetOptionsManager().GetGroupNames(Names);
    for (const std::string& Name : Names) {
        auto* Sheet = new QWidget;
        QString Caption = DisplayText(Name);
        const int Tab = PageControl1->addTab(Sheet, QString(Caption).replace('&', "&&"));
        PageControl1->setTabToolTip(Tab, Caption); // the caption may be shortened to fit
        TfmBaseOption* Frame = CreateOptionFrame(Sheet);
        Frame->GroupName = Name;
        Frame->SetHost(this);
        Frame->SelectFirstOption();
    }
    ApplyTabOrder();
}

TfmBaseOption* TfrmMain::CreateOptionFrame(QWidget* Sheet) {
    if (QWidget* First = Sheet->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete First;
    delete Sheet->layout();
    auto* Layout = new QVBoxLayout(Sheet);
    Layout->setContentsMargins(3, 3, 3, 3);
    auto* Frame = new TfmBaseOption(Sheet);
    Layout->addWidget(Frame);
    return Frame;
}

TfmBaseOption* TfrmMain::FrameOfPage(int Index) const {
    QWidget* Page = PageControl1->widget(Index);
    return Page ? Page->findChild<TfmBaseOption*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TfrmMain::ClearOptionPages() {
    FSettingPage = true;
    for (int Index = PageControl1->count() - 1; Index >= 0; --Index) {
        if (TfmBaseOption* Frame = FrameOfPage(Index)) {
            QWidget* Page = PageControl1->widget(Index);
            delete Frame;
            PageControl1->removeTab(Index);
            delete Page;
        }
    }
    FSettingPage = false;
}

void TfrmMain::PageControl1Change(int Index) {
    if (TfmBaseOption* Frame = FrameOfPage(Index))
        Frame->SelectFirstOption();
}

bool TfrmMain::IsOptionEnabled(const std::string& Name, bool Nested) {
    return IsOptionEnabledAt(FBuffer, FIndex.Find(Name, Nested));
}

void TfrmMain::GetOptionDescription(const std::string& Name, std::vector<std::string>& Lines, bool Nested) {
    SplitDescription(DescriptionAt(FBuffer, FIndex.Find(Name, Nested), Nested), Lines);
}

void TfrmMain::GetGroupOptions(const std::string& GroupName, TOptionList& Options) {
    ::GetGroupOptions(GetOptionsManager(), GroupName, Options);
}

void TfrmMain::SetOptionState(const std::string& Name, bool Enabled, bool Nested) {
    SetOptionStateAt(FBuffer, FIndex.Find(Name, Nested), Enabled, Nested);
}

void TfrmMain::bHelpClick() {
    if (!FileExists(FHelpFile)) {
        AppDialogs().Error(this, "Unable to locate the help file\r\n  " + DisplayPath(FHelpFile));
        return;
    }
    if (!OpenWithDesktop(FHelpFile))
        AppDialogs().Error(this, "Unable to open the help file\r\n  " + DisplayPath(FHelpFile));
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
    ClearOptionPages();
    eIncLocation->setText(*Chosen);
    IniFile(GetSettingsFileName()).WriteString("General", "path", IncLocation());
    ReloadOptions();
}

void TfrmMain::SaveOptionsFile() {
    const std::string Path = IncLocation();
    // The file as it stands now, read once: it is compared, then copied to the default and backup copies.
    std::optional<std::string> OnDisk;
    if (FileExists(Path)) {
        // A Load that failed before the buffer was filled leaves another file's text in it.
        if (FBufferPath != Path)
            throw Exception("The options file was not loaded, so it cannot be saved. Load it again first");
        try {
            OnDisk = ReadFileBytes(Path);
        } catch (const Exception&) {
            // reported below as the copy that cannot be made
        }
    }
    if (OnDisk && *OnDisk != FBufferBytes &&
        !AppDialogs().WarningYesNo(this, "The options file has been changed by another program since it was "
                                         "loaded.\r\n\r\nDo you want to overwrite those changes?"))
        return;
    for (int Index = 1; Index < PageControl1->count(); ++Index)
        if (TfmBaseOption* Frame = FrameOfPage(Index))
            Frame->SaveOptions();

    const std::string Backup = ChangeFileExt(Path, ".bak");
    if (Backup == Path)
        throw Exception("Unable to create backup file");
    const unsigned Mode = FileMode(Path);
    const std::string DefaultCopy = ChangeFileExt(Path, ".def");
    if (!FileExists(DefaultCopy)) {
        if (!OnDisk || !ReplaceFileContent(DefaultCopy, *OnDisk, Mode))
            throw Exception("Unable to create default options file");
        AppDialogs().Information(this, "A copy of your original options file has been saved as \"" +
                                           DisplayPath(DefaultCopy) +
                                           "\".\r\nUse the Restore Options setting to revert your Corvala "
                                           "options file back to this version");
    }
    if (!OnDisk || !ReplaceFileContent(Backup, *OnDisk, Mode))
        throw Exception("Unable to create backup file");

    std::string Bytes = FBuffer.ToBytes();
    const ReplaceResult Written = ReplaceFileContent(Path, Bytes);
    if (Written.Status == ReplaceStatus::WriteFailed)
        throw Exception("Stream write error");
    if (!Written)
        throw Exception("Cannot create file \"" + Path + "\". " + std::strerror(Written.Error));
    FBufferBytes = std::move(Bytes);
    AppDialogs().Information(this, "Your Corvala options file has been updated");
}

void TfrmMain::RestoreOptionsFile() {
    if (!AppDialogs().WarningYesNo(this, "Are you sure you want to restore your default options file?\r\n\r\n"
                                         "The application will automatically shutdown if you do"))
        return;
    const std::string Path = IncLocation();
    if (!CopyFileContent(ChangeFileExt(Path, ".def"), Path))
        throw Exception("Failed to restore the default options file");
    close();
}
