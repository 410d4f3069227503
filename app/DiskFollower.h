#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

class AnchorLayout;
class ChangedOnDiskBar;
class OptionPages;
class OptionsSession;
class PageTabs;
class QFileSystemWatcher;
class QTimer;

// Keeps the window's rows those of the file on disk. It watches the loaded file and its folder (a save by
// rename replaces the file the watch was on), and once a burst of changes is over compares the file with
// what the window last read or wrote: with nothing unsaved the file is read again in place, otherwise
// the bar asks. While a dialog or popup of the window is open nothing is decided; it looks again when
// that closes.
class DiskFollower : public QObject {
    Q_OBJECT

public:
    // What the follower reads of the window, and the reread it asks of it.
    struct Window {
        QWidget* Widget;               // the bar's parent; its own dialogs are not waited for
        const OptionsSession& Session; // the text the window last read or wrote
        const OptionPages& Pages;      // whether rows are unsaved, and the page frames
        std::function<void()> Reread;  // in place, unsaved rows dropped; throws when the file cannot be read
    };

    // The bar goes into Layout above Pages.
    DiskFollower(Window Owner, AnchorLayout& Layout, PageTabs* Pages);

    // Follows Path, whose content the window holds now; the watch is set once the window has painted.
    void Follow(const std::string& Path);
    void Stop();
    ChangedOnDiskBar& Bar() const { return *ChangedBar; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // What tells a file from the one looked at last without reading it.
    struct Stamp {
        bool Exists = false;
        qint64 Size = 0;
        QDateTime Modified;
        QDateTime Changed;
        bool operator==(const Stamp&) const = default;
    };

    void Watch();
    void Noticed(bool FileItself);
    void Check();
    void Decide();
    bool WaitForDialog();
    void Reload();
    void Keep();
    void FocusPage();
    QString WatchedFile() const;
    Stamp StampOf() const;

    Window Around;
    PageTabs* Tabs;
    ChangedOnDiskBar* ChangedBar;
    QFileSystemWatcher* Watcher = nullptr; // made with the first watch, after the first paint
    QTimer* QuietTimer;                    // the end of a burst
    std::string Followed;
    bool Painted = false;
    bool FileEvent = false; // the file itself was written: its stamp may not show it
    Stamp LastStamp;
    std::optional<std::size_t> Seen; // the differing content last found
    std::optional<std::size_t> Kept; // a content the user keeps their rows over
    QPointer<QWidget> Dialog;        // open while a look waits
};
