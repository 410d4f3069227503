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

DiskFollower::DiskFollower(Window Owner, AnchorLayout& Layout, PageTabs* Pages)
    : QObject(Owner.Widget), Around(std::move(Owner)), FPages(Pages),
      FBar(new ChangedOnDiskBar(Around.Widget, Layout, Pages)), FQuiet(new QTimer(this)) {
    FQuiet->setSingleShot(true);
    FQuiet->setInterval(QuietMs);
    connect(FQuiet, &QTimer::timeout, this, [this] { Guarded(Around.Widget, [this] { Check(); }); });
    connect(FBar, &ChangedOnDiskBar::ReloadChosen, this,
            [this] { Guarded(Around.Widget, [this] { Reload(); }); });
    connect(FBar, &ChangedOnDiskBar::KeepChosen, this, [this] { Keep(); });
    connect(FBar, &ChangedOnDiskBar::DismissChosen, this, [this] {
        FBar->Clear();
        FocusPage();
    });
    // Start-up waits for nothing the first paint does not need.
    Around.Widget->installEventFilter(this);
}

void DiskFollower::Follow(const std::string& Path) {
    Stop();
    FPath = Path;
    if (FPainted)
        Watch();
}

void DiskFollower::Stop() {
    FQuiet->stop();
    if (FWatcher) {
        if (!FWatcher->files().isEmpty())
            FWatcher->removePaths(FWatcher->files());
        if (!FWatcher->directories().isEmpty())
            FWatcher->removePaths(FWatcher->directories());
    }
    FPath.clear();
    FFileEvent = false;
    FSeen.reset();
    FKept.reset();
    FBar->Clear();
}

bool DiskFollower::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Around.Widget && Event->type() == QEvent::Paint && !FPainted) {
        Around.Widget->removeEventFilter(this);
        FPainted = true;
        QTimer::singleShot(0, this, [this] {
            if (!FPath.empty())
                Guarded(Around.Widget, [this] { Watch(); });
        });
    } else if (Watched == FDialog && Event->type() == QEvent::Hide) {
        FDialog->removeEventFilter(this);
        FDialog = nullptr;
        FQuiet->start();
    }
    return QObject::eventFilter(Watched, Event);
}

QString DiskFollower::WatchedFile() const {
    // A name the file system's encoding cannot give back whole cannot be watched under its own bytes.
    const QString Name = QFile::decodeName(QByteArray::fromStdString(FPath));
    return QFile::encodeName(Name).toStdString() == FPath ? Name : QString();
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
    if (!FWatcher) {
        FWatcher = new QFileSystemWatcher(this);
        connect(FWatcher, &QFileSystemWatcher::fileChanged, this, [this] { Noticed(true); });
        connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { Noticed(false); });
    }
    FStamp = StampOf();
    // Watched again each time: after a rename over it the old watch is on a file that is gone.
    if (FWatcher->files().contains(File))
        FWatcher->removePath(File);
    if (FStamp.Exists)
        FWatcher->addPath(File);
    if (const QString Folder = QFileInfo(File).absolutePath(); !FWatcher->directories().contains(Folder))
        FWatcher->addPath(Folder);
}

void DiskFollower::Noticed(bool FileItself) {
    FFileEvent = FFileEvent || FileItself;
    FQuiet->start();
}

bool DiskFollower::WaitForDialog() {
    QWidget* Open = QApplication::activePopupWidget();
    if (!Open && QApplication::activeModalWidget() != Around.Widget)
        Open = QApplication::activeModalWidget();
    if (!Open)
        return false;
    if (Open != FDialog) {
        if (FDialog)
            FDialog->removeEventFilter(this);
        FDialog = Open;
        Open->installEventFilter(this);
        connect(Open, &QObject::destroyed, this, [this] { FQuiet->start(); });
    }
    return true;
}

void DiskFollower::Check() {
    if (FPath.empty() || WaitForDialog())
        return;
    const bool Written = std::exchange(FFileEvent, false);
    const Stamp Before = FStamp;
    Watch();
    // The folder changes with every save's copies and locks; only a change of the file itself counts.
    if (!Written && FStamp == Before)
        return;
    Decide();
}

void DiskFollower::Decide() {
    if (!FStamp.Exists) {
        FSeen.reset();
        FBar->ShowGone();
        return;
    }
    // Read as a load reads it: while no save writes it.
    const std::string& Known = Around.Session.Document().Buffer().LoadedText();
    bool Same = false;
    std::optional<std::size_t> Content;
    try {
        ReadUnlessHalfWritten(FPath, [&] {
            const std::string Bytes = ReadFileBytes(FPath);
            Same = Bytes == Known;
            Content = std::hash<std::string>{}(Bytes);
        });
    } catch (const std::exception&) {
        // unreadable now: taken as changed, and the reload tells why
    }
    if (Same) {
        FSeen.reset();
        FKept.reset();
        if (FBar->State() != ChangedOnDiskBar::Showing::Reloaded)
            FBar->Clear();
        return;
    }
    if (Content && Content == FKept)
        return;
    if (FBar->State() == ChangedOnDiskBar::Showing::Changed && Content == FSeen)
        return;
    if (!Around.Pages.HasUnsavedChanges()) {
        try {
            Around.Reread();
            FBar->ShowReloaded();
            return;
        } catch (const std::exception&) {
            // asked instead: Reload then shows why it cannot be read
        }
    }
    FSeen = Content;
    FBar->ShowChanged();
}

void DiskFollower::Reload() {
    Around.Reread();
}

void DiskFollower::Keep() {
    FKept = FSeen;
    FBar->Clear();
    FocusPage();
}

void DiskFollower::FocusPage() {
    if (TfmBaseOption* Frame = Around.Pages.BuiltFrame(FPages->currentIndex()))
        Frame->Inside().List->setFocus(Qt::OtherFocusReason);
}
