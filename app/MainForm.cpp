#include "app/MainForm.h"

#include "app/FileActions.h"
#include "frames/BaseOptionFrame.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QAction>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

constexpr QSize DesignClientSize(626, 366);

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

TfrmMain::TfrmMain(QWidget* Parent)
    : QDialog(Parent), FDocument(GetOptionsManager()), FLayout(DesignClientSize) {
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
    eIncLocation->setEnabled(false);
    lOptionsFile->setBuddy(eIncLocation);
    lOptionsFile->adjustSize();
    Add(lOptionsFile, QRect(QPoint(8, 11), lOptionsFile->size()), TopLeft);
    Add(eIncLocation, QRect(115, 8, 422, 21), TopLeft | AnchorRight);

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
    Add(bLoadOptions, QRect(543, 6, 75, 25), TopRight);

    PageControl1 = new QTabWidget(this);
    Add(PageControl1, QRect(8, 37, 610, 290), AllSides);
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

    // A first start has no pages; say what to do instead of showing a blank area.
    lEmptyHint = new QLabel("Load an options file to begin", PageControl1);
    lEmptyHint->setAlignment(Qt::AlignCenter);
    lEmptyHint->setForegroundRole(QPalette::PlaceholderText);

    bHelp = new QPushButton("&Help", this);
    bHelp->setToolTip("Displays the help file");
    connect(bHelp, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bHelpClick(); }); });
    Add(bHelp, QRect(8, 333, 75, 25), BottomLeft);
    bRestore = ActionButton(aRestore);
    Add(bRestore, QRect(89, 333, 75, 25), BottomLeft);
    bOK = ActionButton(aSave);
    bOK->setDefault(true);
    Add(bOK, QRect(462, 333, 75, 25), BottomRight);
    bCancel = new QPushButton("Close", this);
    connect(bCancel, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bCancelClick(); }); });
    Add(bCancel, QRect(543, 333, 75, 25), BottomRight);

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
            Order << Frame->Inside().List << Frame->Inside().Description;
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
        // Hidden and disabled, so that Ctrl+Tab and Ctrl+Shift+Tab pass over it.
        PageControl1->setTabVisible(0, false);
        PageControl1->setTabEnabled(0, false);
        ReadLastPath();
        ReloadOptions();
    });
}

void TfrmMain::ArrangeFileRow() {
    // The label takes the width its caption needs; the field fills what is left up to the button.
    lOptionsFile->adjustSize();
    QRect& Label = FLayout.Design(lOptionsFile);
    Label.setSize(lOptionsFile->size());
    QRect& Edit = FLayout.Design(eIncLocation);
    QRect& Button = FLayout.Design(bLoadOptions);
    Edit.moveLeft(Label.left() + Label.width() + 6);
    Edit.setWidth(Button.left() - Edit.left() - 6);
    Button.moveTop(Button.top() + 1);
    FLayout.Apply(size());
}

void TfrmMain::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    FLayout.Apply(size());
    lEmptyHint->setGeometry(PageControl1->rect());
}

void TfrmMain::ShowEmptyHint() {
    lEmptyHint->setVisible(PageControl1->count() <= 1);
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

TfrmMain::Probe TfrmMain::Inside() const {
    return {lOptionsFile, eIncLocation, bLoadOptions, PageControl1, lEmptyHint, mOptionsInc, bHelp,
            bRestore,     bOK,          bCancel,      aLoad,        aSave,      aRestore};
}

std::string TfrmMain::IncLocation() const {
    return PathBytes(eIncLocation->text());
}

void TfrmMain::ReadLastPath() {
    eIncLocation->setText(DisplayPath(::ReadLastPath()));
}

void TfrmMain::ReloadOptions() {
    const std::string Path = IncLocation();
    if (!NamesAFileToLoad(Path))
        return;
    PageControl1->setUpdatesEnabled(false);
    try {
        ::LoadOptionsFile(FDocument, Path);
        BuildOptionPages();
    } catch (...) {
        PageControl1->setUpdatesEnabled(true);
        PageControl1->update();
        throw;
    }
    PageControl1->setUpdatesEnabled(true);
    PageControl1->update();
    FSettingPage = true;
    if (PageControl1->count() > 1)
        PageControl1->setCurrentIndex(1);
    FSettingPage = false;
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
        Frame->SetGroupName(Name);
        Frame->SetHost(this);
        Frame->SelectFirstOption();
    }
    ApplyTabOrder();
    ShowEmptyHint();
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
    ShowEmptyHint();
}

void TfrmMain::PageControl1Change(int Index) {
    if (TfmBaseOption* Frame = FrameOfPage(Index))
        Frame->SelectFirstOption();
}

void TfrmMain::bHelpClick() {
    if (!FileExists(FHelpFile)) {
        AppDialogs().ErrorMessage(this, "Unable to locate the help file\r\n  " + DisplayPath(FHelpFile));
        return;
    }
    if (!OpenWithDesktop(FHelpFile))
        AppDialogs().ErrorMessage(this,
                                  "Unable to open the help file\r\n  " + DisplayPath(FHelpFile) +
                                      "\r\n\r\nOpening it needs a viewer for .chm files, such as xchm, and "
                                      "xdg-open (Debian: apt-get install xchm xdg-utils)");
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
    RememberLastPath(IncLocation());
    ReloadOptions();
}

void TfrmMain::SaveOptionsFile() {
    WindowPrompts Prompts(this);
    ::SaveOptionsFile(FDocument, IncLocation(), Prompts, [this](OptionsDocument&) {
        for (int Index = 1; Index < PageControl1->count(); ++Index)
            if (TfmBaseOption* Frame = FrameOfPage(Index))
                Frame->SaveOptions();
    });
}

void TfrmMain::RestoreOptionsFile() {
    WindowPrompts Prompts(this);
    if (::RestoreOptionsFile(IncLocation(), Prompts))
        close();
}
