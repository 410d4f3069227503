#include "app/MainControls.h"

#include "app/MainActions.h"
#include "frames/DesignScale.h"
#include "frames/PageTabs.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"
#include "platform/Settings.h"

#include <QAction>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr QSize DesignClientSize(626, 366);
constexpr QSize DesignMinimumWindow(580, 330);

constexpr unsigned TopLeft = AnchorLeft | AnchorTop;
constexpr unsigned TopRight = AnchorTop | AnchorRight;
constexpr unsigned AllSides = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
constexpr unsigned BottomLeft = AnchorLeft | AnchorBottom;
constexpr unsigned BottomRight = AnchorRight | AnchorBottom;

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

QPushButton* ActionButton(QWidget* Window, QAction* Action) {
    auto* Button = new QPushButton(Action->text(), Window);
    Button->setToolTip(Action->toolTip());
    QObject::connect(Button, &QPushButton::clicked, Action, &QAction::trigger);
    return Button;
}

} // namespace

MainControls::MainControls(double Scale) : Layout(DesignClientSize, Scale) {}

QFont MainControls::DesktopFont() {
    return WindowFont();
}

void MainControls::BuildControls(QDialog* Window, const MainActions& Actions) {
    Window->setWindowTitle(QString(ApplicationTitle) + "[*]");
    // A main window, not a dialog: it carries the taskbar button. Enter and Esc still work as in a dialog.
    Window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Window->setSizeGripEnabled(true);
    Window->resize(Layout.DesignSize());
    MinimumWindow = ScaleSize(DesignMinimumWindow, Layout.Scale());
    Window->setMinimumSize(MinimumWindow);

    // Design places are at the reference font, in the window's client area of DesignClientSize.
    lOptionsFile = new QLabel("Corvala &Option File:", Window);
    eIncLocation = new QLineEdit(Window);
    eIncLocation->setObjectName("eIncLocation");
    eIncLocation->setEnabled(false);
    eIncLocation->setReadOnly(true); // assistive technology must not offer it as editable
    lOptionsFile->setBuddy(eIncLocation);
    lOptionsFile->adjustSize();
    Layout.Add(lOptionsFile, QRect(QPoint(8, 11), lOptionsFile->size()), TopLeft);
    Layout.Add(eIncLocation, QRect(115, 8, 422, 21), TopLeft | AnchorRight);
    bLoadOptions = ActionButton(Window, Actions.aLoad);
    Layout.Add(bLoadOptions, QRect(543, 6, 75, 25), TopRight);

    PageControl1 = new PageTabs(Window);
    PageControl1->setObjectName("PageControl1");
    Layout.Add(PageControl1, QRect(8, 37, 610, 290), AllSides);
    TabSheet6 = new QWidget;
    auto* SheetLayout = new QVBoxLayout(TabSheet6);
    SheetLayout->setContentsMargins(3, 3, 3, 3);
    mOptionsInc = new QPlainTextEdit(TabSheet6);
    mOptionsInc->setLineWrapMode(QPlainTextEdit::NoWrap);
    mOptionsInc->setReadOnly(true);
    new FixedFontOnShow(mOptionsInc); // the window's font is the desktop's; the raw text keeps a fixed one
    SheetLayout->addWidget(mOptionsInc);
    PageControl1->addTab(TabSheet6, "CorvalaOptions.inc");
    PageControl1->setMarkToolTip("Changes not saved yet");

    // A first start has no pages; say what to do instead of showing a blank area.
    EmptyHint = new QLabel("Load an options file to begin", PageControl1);
    EmptyHint->setAlignment(Qt::AlignCenter);
    EmptyHint->setWordWrap(true);
    EmptyHint->setForegroundRole(QPalette::PlaceholderText);

    bHelp = ActionButton(Window, Actions.HelpAction);
    Layout.Add(bHelp, QRect(8, 333, 75, 25), BottomLeft);
    bRestore = ActionButton(Window, Actions.aRestore);
    Layout.Add(bRestore, QRect(89, 333, 75, 25), BottomLeft);
    ChangesButton = ActionButton(Window, Actions.ChangesAction);
    Layout.Add(ChangesButton, QRect(170, 333, 75, 25), BottomLeft);
    bOK = ActionButton(Window, Actions.aSave);
    bOK->setDefault(true);
    Layout.Add(bOK, QRect(462, 333, 75, 25), BottomRight);
    bCancel = new QPushButton("Close", Window);
    Layout.Add(bCancel, QRect(543, 333, 75, 25), BottomRight);
}

void MainControls::PlaceFindBar(QWidget* Bar, QSize Client) {
    Layout.Add(Bar, QRect(251, 333, 205, 25), AnchorLeft | AnchorRight | AnchorBottom);
    LayOut(Client);
}

void MainControls::FitFileRow(QSize Client) {
    lOptionsFile->adjustSize();
    QRect& Label = Layout.Design(lOptionsFile);
    Label.setSize(lOptionsFile->size());
    QRect& Edit = Layout.Design(eIncLocation);
    QRect& Button = Layout.Design(bLoadOptions);
    Edit.moveLeft(Label.left() + Label.width() + Layout.Scaled(6));
    Edit.setWidth(Button.left() - Edit.left() - Layout.Scaled(6));
    Button.moveTop(Button.top() + Layout.Scaled(1));
    LayOut(Client);
}

void MainControls::LayOut(QSize Client) {
    Layout.Apply(Client);
    EmptyHint->setGeometry(PageControl1->rect());
}

void MainControls::ApplyMinimumWindowSize(QWidget* Window) const {
    const QSize Frame = (Window->frameGeometry().size() - Window->size()).expandedTo(QSize(0, 0));
    QSize Minimum = MinimumWindow;
    // A big font on a small screen: the window may still be made to fit.
    if (const QScreen* Screen = Window->screen())
        Minimum = Minimum.boundedTo(Screen->availableGeometry().size());
    Window->setMinimumSize(Minimum - Frame);
}

void MainControls::ShowEmptyHint(const std::optional<std::string>& LoadedFile) {
    const bool Empty = PageControl1->count() <= 1;
    EmptyHint->setVisible(Empty);
    if (!Empty)
        return;
    if (!LoadedFile) {
        EmptyHint->setText("Load an options file to begin");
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
    EmptyHint->setText(
        "No option group was found in " + DisplayText(LoadedFile->substr(LoadedFile->rfind('/') + 1)) +
        ".\nThe headings looked for:" + Headings +
        "\n\nThe groups are set under [OptionName] in the settings file\n" + DisplayPath(SettingsFilePath()) +
        "\nHelp (F1), \"The settings file and groups\", tells how to add your own.");
}
