/*
 * Turns bursts of watcher signals into one decision about the file. A signal restarts QuietTimer,
 * whose timeout runs Check; that goes on to Decide only when the file itself signalled or its
 * stamp moved, and Decide compares the whole content, then rereads or sets the bar. Seen and Kept
 * hold hashes of differing content, so content already asked about or kept is recognised. Follow
 * begins with Stop, which clears this state, so nothing noticed about one file is applied to the
 * next.
 */
#include "app/DiskFollower.h"

#include "app/ChangedOnDiskBar.h"
#include "app/OptionPages.h"
#include "frames/BaseOptionFrame.h"
#include "frames/PageTabs.h"
#include "platform/Dialogs.h"
#include "platform/FileIo.h"
#include "platform/SaveLock.h"
#include "session/OptionsSession.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QListView>
#include <QTimer>
#include <functional>

namespace {

// Long enough for a save's steps (copies, a lock, a rename) to end as one change.
constexpr int QuietMs = 200;

} // namespace

// Around is declared before ChangedBar, so it is already filled when the bar's initialiser reads
// it; keep that order of members.
DiskFollower::DiskFollower(Window Owner, AnchorLayout& Layout, PageTabs* Pages)
    : QObject(Owner.Widget), Around(std::move(Owner)), Tabs(Pages),
      ChangedBar(new ChangedOnDiskBar(Around.Widget, Layout, Pages)), QuietTimer(new QTimer(this)) {
    QuietTimer->setSingleShot(true);
    QuietTimer->setInterval(QuietMs);
    // Qt does not support exceptions that leave a slot, so the slots that read the file run under
    // Guarded.
    connect(QuietTimer, &QTimer::timeout, this, [this] { Guarded(Around.Widget, [this] { Check(); }); });
    connect(ChangedBar, &ChangedOnDiskBar::ReloadChosen, this,
            [this] { Guarded(Around.Widget, [this] { Reload(); }); });
    connect(ChangedBar, &ChangedOnDiskBar::KeepChosen, this, [this] { Keep(); });
    connect(ChangedBar, &ChangedOnDiskBar::DismissChosen, this, [this] {
        ChangedBar->Clear();
        FocusPage();
    });
    // Start-up waits for nothing the first paint does not need.
    Around.Widget->installEventFilter(this);
}

void DiskFollower::Follow(const std::string& Path) {
    Stop();
    Followed = Path;
    if (Painted)
        Watch();
}

void DiskFollower::Stop() {
    QuietTimer->stop();
    if (Watcher) {
        // Qt prints a warning when asked to remove an empty list.
        if (!Watcher->files().isEmpty())
            Watcher->removePaths(Watcher->files());
        if (!Watcher->directories().isEmpty())
            Watcher->removePaths(Watcher->directories());
    }
    Followed.clear();
    FileEvent = false;
    Seen.reset();
    Kept.reset();
    ChangedBar->Clear();
}

bool DiskFollower::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Around.Widget && Event->type() == QEvent::Paint && !Painted) {
        Around.Widget->removeEventFilter(this);
        Painted = true;
        // A filter sees the paint before the widget does, so the zero timer puts Watch after it.
        QTimer::singleShot(0, this, [this] {
            if (!Followed.empty())
                Guarded(Around.Widget, [this] { Watch(); });
        });
    } else if (Watched == Dialog && Event->type() == QEvent::Hide) {
        Dialog->removeEventFilter(this);
        Dialog = nullptr;
        // The widget is still hiding here, and another dialog may follow it; the timer lets Check
        // look afresh.
        QuietTimer->start();
    }
    return QObject::eventFilter(Watched, Event);
}

QString DiskFollower::WatchedFile() const {
    // A name the file system's encoding cannot give back whole cannot be watched under its own bytes.
    const QString Name = QFile::decodeName(QByteArray::fromStdString(Followed));
    // With UTF-8 names, a lone byte FF decodes to U+FFFD, which encodes as EF BF BD: the names
    // differ, and the empty result makes Watch do nothing.
    return QFile::encodeName(Name).toStdString() == Followed ? Name : QString();
}

DiskFollower::Stamp DiskFollower::StampOf() const {
    const QFileInfo Info(WatchedFile());
    if (!Info.exists())
        return {};
    return {true, Info.size(), Info.lastModified(), Info.metadataChangeTime()};
}

void DiskFollower::Watch() {
    const QString File = WatchedFile();
    if (File.isEmpty())
        return;
    if (!Watcher) {
        Watcher = new QFileSystemWatcher(this);
        connect(Watcher, &QFileSystemWatcher::fileChanged, this, [this] { Noticed(true); });
        connect(Watcher, &QFileSystemWatcher::directoryChanged, this, [this] { Noticed(false); });
    }
    LastStamp = StampOf();
    // Watched again each time: after a rename over it the old watch is on a file that is gone.
    if (Watcher->files().contains(File))
        Watcher->removePath(File);
    // A missing file cannot be watched; the folder's watch tells when it comes back.
    if (LastStamp.Exists)
        Watcher->addPath(File);
    if (const QString Folder = QFileInfo(File).absolutePath(); !Watcher->directories().contains(Folder))
        Watcher->addPath(Folder);
}

void DiskFollower::Noticed(bool FileItself) {
    FileEvent = FileEvent || FileItself;
    // Starting a running timer restarts it: signals at 0, 150 and 300 ms lead to one Check at 500
    // ms.
    QuietTimer->start();
}

bool DiskFollower::WaitForDialog() {
    QWidget* Open = QApplication::activePopupWidget();
    if (!Open && QApplication::activeModalWidget() != Around.Widget)
        Open = QApplication::activeModalWidget();
    if (!Open)
        return false;
    if (Open != Dialog) {
        if (Dialog)
            Dialog->removeEventFilter(this);
        Dialog = Open;
        Open->installEventFilter(this);
        connect(Open, &QObject::destroyed, this, [this] { QuietTimer->start(); });
    }
    return true;
}

void DiskFollower::Check() {
    if (Followed.empty() || WaitForDialog())
        return;
    // Taken only after the waiting test, so a write noticed while a dialog is open still counts
    // when the look is repeated.
    const bool Written = std::exchange(FileEvent, false);
    const Stamp Before = LastStamp;
    Watch();
    // The folder changes with every save's copies and locks; only a change of the file itself counts.
    if (!Written && LastStamp == Before)
        return;
    Decide();
}

void DiskFollower::Decide() {
    if (!LastStamp.Exists) {
        Seen.reset();
        ChangedBar->ShowGone();
        return;
    }
    // Read as a load reads it: while no save writes it.
    const std::string& Known = Around.Session.Document().Buffer().LoadedText();
    bool Same = false;
    std::optional<std::size_t> Content;
    try {
        ReadUnlessHalfWritten(Followed, [&] {
            const std::string Bytes = ReadFileBytes(Followed);
            Same = Bytes == Known;
            Content = std::hash<std::string>{}(Bytes);
        });
    } catch (const std::exception&) {
        // unreadable now: taken as changed, and the reload tells why
    }
    if (Same) {
        Seen.reset();
        Kept.reset();
        if (ChangedBar->State() != ChangedOnDiskBar::Showing::Reloaded)
            ChangedBar->Clear();
        return;
    }
    // Two empty optionals compare equal, so without the first test an unreadable file would pass
    // for kept content. The next test wants that equality: a bar already asking about an
    // unreadable file stays.
    if (Content && Content == Kept)
        return;
    if (ChangedBar->State() == ChangedOnDiskBar::Showing::Changed && Content == Seen)
        return;
    if (!Around.Pages.HasUnsavedChanges()) {
        try {
            Around.Reread();
            ChangedBar->ShowReloaded();
            return;
        } catch (const std::exception&) {
            // asked instead: Reload then shows why it cannot be read
        }
    }
    Seen = Content;
    ChangedBar->ShowChanged();
}

void DiskFollower::Reload() {
    Around.Reread();
}

void DiskFollower::Keep() {
    // Keeps the content the bar asked about, not what the file holds by now: if it was written
    // again since, the hash differs and the next Decide does not take it as kept.
    Kept = Seen;
    ChangedBar->Clear();
    FocusPage();
}

void DiskFollower::FocusPage() {
    if (TfmBaseOption* Frame = Around.Pages.BuiltFrame(Tabs->currentIndex()))
        Frame->Inside().List->setFocus(Qt::OtherFocusReason);
}
