#include "app/FileCommands.h"

#include "app/DefaultCopyRows.h"
#include "app/OptionPages.h"
#include "frames/BaseOptionFrame.h"
#include "frames/PageTabs.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"
#include "platform/Paths.h"
#include "session/FilePrompts.h"
#include "session/OptionsSession.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

namespace {

// The file actions' questions and messages, as this window's message boxes.
class WindowPrompts : public FilePrompts {
public:
    explicit WindowPrompts(QWidget* Window) : Parent(Window) {}
    void Information(const std::string& Text) override {
        AppDialogs().Information(Parent, QString::fromStdString(Text));
    }
    bool Question(const std::string& Text, bool DefaultYes) override {
        return AppDialogs().WarningYesNo(Parent, QString::fromStdString(Text), DefaultYes);
    }

private:
    QWidget* Parent;
};

} // namespace

FileCommands::FileCommands(OptionsSession& Session, OptionPages& Pages, DefaultCopyRows& Defaults,
                           Window Around)
    : Session(Session), Pages(Pages), Defaults(Defaults), Around(std::move(Around)) {}

std::string FileCommands::Path() const {
    // The field shows a decoding, which loses bytes that are not UTF-8; the bytes it was set from
    // stay the path while it shows them.
    const QString Text = Around.PathField->text();
    return Text == DisplayText(Session.Path()) ? Session.Path() : PathBytes(Text);
}

void FileCommands::SetPath(const std::string& Path) {
    Session.SetPath(Path);
    Around.PathField->setText(DisplayText(Path)); // a Latin-1 name reads as such, not as replacement marks
}

void FileCommands::ReadLastPath() {
    SetPath(StoredLastPath());
}

void FileCommands::ReloadOptions() {
    const std::string File = Path();
    if (!NamesAFileToLoad(File))
        return;
    Session.Load(File);
    Around.ShowPages();
}

void FileCommands::Load() {
    OpenDialogSettings Settings;
    Settings.Title = "Find Corvala options file...";
    Settings.Filter = "*.inc";
    Settings.DefaultSuffix = "inc";
    Settings.InitialName = "CorvalaOptions.inc";
    Settings.InitialFolder = DisplayPath(ExtractFilePath(Path()));
    const std::optional<QString> Chosen = AppDialogs().OpenFile(Around.Widget, Settings);
    if (!Chosen)
        return;
    // A file that cannot be read leaves no page; the focus is not left on one that went.
    const auto Focus = qScopeGuard([this] {
        if (Around.Tabs->count() <= 1)
            Around.FocusPage();
    });
    Around.ClearPages();
    SetPath(PathBytes(*Chosen));
    const bool Kept = RememberLastPath(Path());
    ReloadOptions();
    if (!Kept)
        TellPathNotKept();
}

void FileCommands::Save() {
    // Every row of the pages built so far; a page never built holds no change of the user's.
    std::vector<OptionChoice> Choices;
    Pages.ForEachBuilt([&](TfmBaseOption& Frame) {
        for (int Row = 0; Row < Frame.RowCount(); ++Row) {
            const TOptionItem& Option = Frame.Item(Row);
            Choices.push_back({Option.Name, Option.Nested, Option.Checked});
        }
    });
    WindowPrompts Prompts(Around.Widget);
    SaveOutcome Outcome = Session.Save(Choices, Prompts);
    switch (Outcome.Result) {
    case SaveResult::Saved:
        Pages.RereadStoredStates(); // a page built later reads them then
        // The first Save makes the default copy.
        Defaults.Compare(Session);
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
        AppDialogs().ApplicationErrorBox(Around.Widget, ErrorBoxText(Outcome.Error));
        break;
    case SaveResult::NothingToSave:
    case SaveResult::KeptOtherChange:
        break; // the rows stay marked
    }
}

void FileCommands::Restore() {
    WindowPrompts Prompts(Around.Widget);
    if (Session.Restore(Prompts))
        Around.Widget->close();
}

void FileCommands::Open(const std::string& File, bool Remember) {
    // Loaded before the pages go: a file that cannot be loaded leaves the window as it was.
    Session.Load(File);
    Around.ClearPages();
    SetPath(File);
    Around.ShowPages();
    if (Remember && !RememberLastPath(File))
        TellPathNotKept();
}

bool FileCommands::OpenStartFile(const std::string& File) {
    bool Opened = false;
    Guarded(Around.Widget, [&] {
        Open(File);
        Opened = true;
    });
    if (!Opened)
        Around.ClearPages(); // what a half-finished open built goes before the remembered file is read
    return Opened;
}

void FileCommands::OpenDropped(const std::string& File) {
    Guarded(Around.Widget, [&] {
        // A drop comes easier than a Load, so changed rows are not lost to it without a question.
        if (MayDropChanges("Do you want to open \"" + DisplayText(File) + "\" and drop them?"))
            Open(File);
    });
}

void FileCommands::TellPathNotKept() {
    // The file stays open for this run; the settings file keeps the path it had.
    const QString Note = "The path of this file cannot be kept in the settings file, so the file will not be "
                         "opened at the next start";
    if (Shown)
        AppDialogs().Information(Around.Widget, Note);
    else
        StartupNote = Note; // a box over a window not yet there stands at the screen's corner
}

void FileCommands::WindowShown() {
    Shown = true;
    if (StartupNote)
        QTimer::singleShot(0, Around.Widget, [this] {
            const QString Text = *std::exchange(StartupNote, std::nullopt);
            Guarded(Around.Widget, [&] { AppDialogs().Information(Around.Widget, Text); });
        });
}

void FileCommands::ReloadFromDisk() {
    if (Path().empty())
        return;
    if (!MayDropChanges("Do you want to read the options file again from disk and drop them?"))
        return;
    Reread();
}

void FileCommands::Reread() {
    const std::string File = Path();
    // The user stays where they were: the same group and option, wherever the new text has them.
    const int Page = Around.Tabs->currentIndex();
    const TfmBaseOption* Before = Pages.BuiltFrame(Page);
    const std::optional<std::string> Group =
        Page > 0 ? std::optional(Pages.Groups()[static_cast<std::size_t>(Page) - 1]) : std::nullopt;
    const int Row = Before ? Before->SelectedRow() : -1;
    const std::string Option = Row >= 0 ? Before->Item(Row).Name : std::string();
    Open(File, false);
    const std::vector<std::string>& Groups = Pages.Groups();
    const auto Found = Group ? std::find(Groups.begin(), Groups.end(), *Group) : Groups.end();
    if (Found == Groups.end())
        return;
    const int Again = static_cast<int>(Found - Groups.begin()) + 1;
    Around.Tabs->setCurrentIndex(Again);
    if (TfmBaseOption* Frame = Pages.Frame(Again); Frame && Row >= 0) {
        int Match = Row < Frame->RowCount() && Frame->Item(Row).Name == Option ? Row : -1;
        for (int I = 0; Match < 0 && I < Frame->RowCount(); ++I)
            if (Frame->Item(I).Name == Option)
                Match = I;
        if (Match >= 0)
            Frame->SelectRow(Match);
    }
    Around.FocusPage();
}

bool FileCommands::MayDropChanges(const QString& Question) {
    return !Pages.HasUnsavedChanges() ||
           AppDialogs().WarningYesNo(Around.Widget, "Your changes have not been saved.\r\n\r\n" + Question,
                                     false);
}
