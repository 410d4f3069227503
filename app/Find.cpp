/*
 * Searches the option rows of every group by name and description and takes the window to the
 * match. Typing or Enter in the bar comes out as a signal, which PageFind answers with a search
 * through RowFinder. It then switches to the match's page, selects its row and writes the position
 * back to the bar. The gathered texts are kept between searches, so Forget has to be called
 * whenever the groups or their options change.
 */
#include "app/Find.h"

#include "app/OptionPages.h"
#include "frames/Announcement.h"
#include "frames/BaseOptionFrame.h"
#include "frames/GuiTypes.h"
#include "frames/PageTabs.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

// An empty Entries means not gathered yet. The cache is not tied to Host or Groups, so after a
// change in either the old rows are still searched until Forget. Rows are gathered group by group
// in rising order, so the result is sorted, which Step relies on.
std::vector<FoundRow> RowFinder::Matches(const QString& Text, const IOptionsHost& Host,
                                         const std::vector<std::string>& Groups) {
    // contains finds an empty string in any text, so without this every row would match.
    if (Text.isEmpty())
        return {};
    // The same texts the list and the description box show, so that what is found is what is seen.
    if (Entries.empty())
        for (std::size_t Group = 0; Group < Groups.size(); ++Group) {
            TOptionList Options;
            Host.GetGroupOptions(Groups[Group], Options);
            for (std::size_t Row = 0; Row < Options.size(); ++Row) {
                std::vector<std::string> Lines;
                Host.GetOptionDescription(Options[Row].Name, Lines, Options[Row].IsNested());
                // Page 0 holds the raw text, so the group at index 0 stands on page 1; Show
                // subtracts the 1 again.
                Entries.push_back({{static_cast<int>(Group) + 1, static_cast<int>(Row)},
                                   ShownOptionName(Options[Row].Name),
                                   ShownDescription(Lines)});
            }
        }
    std::vector<FoundRow> Found;
    for (const Entry& E : Entries)
        if (E.Name.contains(Text, Qt::CaseInsensitive) || E.Description.contains(Text, Qt::CaseInsensitive))
            Found.push_back(E.At);
    return Found;
}

// Found must be sorted and not empty; PageFind checks for that first. Here need not be a match
// itself. With matches (1,4), (2,0), (2,7) and Here (2,0), forward gives index 2 and backward
// index 0. From (2,7) forward wraps to 0, and from (1,4) backward wraps to 2.
std::size_t RowFinder::Step(const std::vector<FoundRow>& Found, FoundRow Here, bool Forward) {
    if (Forward) {
        const auto Next = std::upper_bound(Found.begin(), Found.end(), Here);
        return Next == Found.end() ? 0 : static_cast<std::size_t>(Next - Found.begin());
    }
    const auto Before = std::lower_bound(Found.begin(), Found.end(), Here);
    return Before == Found.begin() ? Found.size() - 1 : static_cast<std::size_t>(Before - Found.begin()) - 1;
}

FindBar::FindBar(QWidget* Parent) : QWidget(Parent) {
    auto* Row = new QHBoxLayout(this);
    Row->setContentsMargins(0, 0, 0, 0);
    Row->setSpacing(4);
    Label = new QLabel("Fi&nd:", this);
    Field = new QLineEdit(this);
    Field->setPlaceholderText("name or description");
    Field->setClearButtonEnabled(true);
    Field->setAccessibleName("Find option");
    Label->setBuddy(Field);
    Status = new QLabel(this);
    // Wide enough for its longest text, so the field does not jump while typing.
    Status->setMinimumWidth(Status->fontMetrics().horizontalAdvance("999 of 999") + 4);
    CloseButton = new QToolButton(this);
    CloseButton->setText("\u00d7");
    CloseButton->setAutoRaise(true);
    CloseButton->setToolTip("Close the find bar (Esc)");
    CloseButton->setAccessibleName("Close the find bar");
    // A click leaves the focus where it was, and Tab passes the button by; Esc does the same from
    // the keyboard.
    CloseButton->setFocusPolicy(Qt::NoFocus);
    Row->addWidget(Label);
    Row->addWidget(Field, 1);
    Row->addWidget(Status);
    Row->addWidget(CloseButton);
    setFocusProxy(Field);

    Field->installEventFilter(this);
    connect(Field, &QLineEdit::textEdited, this, &FindBar::TextEdited);
    connect(CloseButton, &QToolButton::clicked, this, &FindBar::CloseRequested);
    // A child hidden explicitly stays hidden when its window is shown, so the bar waits for Open
    // or show.
    hide();
}

void FindBar::Open() {
    show();
    // Focused first and selected after: a screen reader that hears of the selection before the focus
    // takes the field as already announced and says nothing of it.
    Field->setFocus(Qt::OtherFocusReason);
    Field->selectAll();
}

QString FindBar::Text() const {
    return Field->text();
}

void FindBar::SetStatus(const QString& Text, const QString& Found) {
    Status->setText(Text);
    // With Found "Name, Group, checked" and Text "3 of 12", the field's description becomes "Name,
    // Group, checked, 3 of 12", while the label shows only "3 of 12".
    const QString Heard = Found.isEmpty() ? Text : Found + ", " + Text;
    Field->setAccessibleDescription(Heard);
    Announce(this, Heard);
}

bool FindBar::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Field && Event->type() == QEvent::KeyPress) {
        // Enter and Esc would otherwise go on to the window: its default button saves, Esc closes it.
        const auto* Press = static_cast<QKeyEvent*>(Event);
        switch (Press->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (Press->modifiers() & Qt::ShiftModifier)
                emit PreviousRequested();
            else
                emit NextRequested();
            return true;
        case Qt::Key_Escape:
            emit CloseRequested();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

PageFind::PageFind(QWidget* Window, PageTabs* Tabs, OptionPages* Pages, const IOptionsHost& Host)
    : QObject(Window), Window(Window), Tabs(Tabs), Pages(Pages), Host(Host) {}

FindBar* PageFind::Bar() {
    if (TheBar)
        return TheBar;
    // Made when first asked for: the first paint does not show it.
    TheBar = new FindBar(Window);
    // Each edit starts over at the first match, whatever row is shown; only Next and Previous go
    // on from that row.
    connect(TheBar, &FindBar::TextEdited, this, [this] { Guarded(Window, [this] { First(); }); });
    connect(TheBar, &FindBar::NextRequested, this, [this] { Guarded(Window, [this] { Next(); }); });
    connect(TheBar, &FindBar::PreviousRequested, this, [this] { Guarded(Window, [this] { Previous(); }); });
    connect(TheBar, &FindBar::CloseRequested, this, &PageFind::CloseRequested);
    // Emitted after TheBar is set, because the window's handler rebuilds the tab order and reads
    // the bar through BuiltBar.
    emit BarMade(TheBar);
    return TheBar;
}

void PageFind::Hide() {
    if (TheBar)
        TheBar->hide();
}

void PageFind::Forget() {
    // Goes to TheBar directly, since Bar() would make a bar just to clear its status.
    Finder.Forget();
    if (TheBar)
        TheBar->SetStatus({});
}

std::vector<FoundRow> PageFind::Matches() {
    return Finder.Matches(Bar()->Text(), Host, Pages->Groups());
}

void PageFind::Show(const FoundRow& Found, std::size_t Number, std::size_t Count) {
    // The page is switched before the row is selected: the window's handler for a page change
    // selects the first option, which would undo the selection.
    Tabs->setCurrentIndex(Found.Page);
    QString Row;
    // Without a frame Row stays empty, and the status tells the position alone.
    if (TfmBaseOption* Frame = Pages->Frame(Found.Page)) {
        Frame->SelectRow(Found.Row);
        // The name as the list shows it.
        Row = ShownOptionName(Frame->Item(Found.Row).Name) + ", " +
              DisplayText(Pages->Groups()[static_cast<std::size_t>(Found.Page) - 1]) +
              (Frame->Item(Found.Row).Checked ? ", checked" : ", not checked");
    }
    Bar()->SetStatus(QString("%1 of %2").arg(Number).arg(Count), Row);
}

void PageFind::First() {
    // Matches goes through Bar(), so TheBar is set from here on.
    const std::vector<FoundRow> Found = Matches();
    if (Found.empty()) {
        TheBar->SetStatus(TheBar->Text().isEmpty() ? QString() : QString("No match"));
        return;
    }
    Show(Found.front(), 1, Found.size());
}

void PageFind::Step(bool Forward) {
    // Nothing to search for yet, so the bar opens for typing instead.
    if (Bar()->Text().isEmpty()) {
        TheBar->Open();
        return;
    }
    // Brings back a bar that was closed with its text kept, without moving the focus into it as
    // Open would.
    TheBar->show();
    const std::vector<FoundRow> Found = Matches();
    if (Found.empty()) {
        TheBar->SetStatus("No match");
        return;
    }
    // From the row shown now, so that a row the user picked meanwhile counts as the place to go on from.
    const int Page = Tabs->currentIndex();
    const TfmBaseOption* Frame = Pages->Frame(Page);
    // Row -1 sorts before row 0, so with no frame a forward step takes the page's own first match,
    // and a backward step goes to an earlier page or wraps round.
    const FoundRow Here{Page, Frame ? Frame->SelectedRow() : -1};
    const std::size_t At = RowFinder::Step(Found, Here, Forward);
    Show(Found[At], At + 1, Found.size());
}
