#pragma once

#include <QFrame>
#include <QLabel>
#include <chrono>

class AnchorLayout;
class QPushButton;
class QTimer;

// A line of text that assistive technology hears when it appears: a notice, or, with Alert, one that
// waits for an answer.
class NoticeLabel : public QLabel {
    Q_OBJECT

public:
    explicit NoticeLabel(QWidget* Parent) : QLabel(Parent) {}
    bool Alert = false;
};

// The strip above the pages that tells what became of the file on disk: a line that goes by itself after
// the file was read again, or a bar that waits for an answer when the file changed under unsaved rows or
// went away. While it shows, the pages give up its room.
class ChangedOnDiskBar : public QFrame {
    Q_OBJECT

public:
    static constexpr const char* ReloadedText = "Reloaded: the file was changed by another program";
    static constexpr const char* ChangedText = "Another program changed the file; your changes are not saved";
    static constexpr const char* GoneText = "The options file was removed or renamed by another program";

    enum class Showing { Nothing, Reloaded, Changed, Gone };

    // Placed in Layout over the top of Below.
    ChangedOnDiskBar(QWidget* Window, AnchorLayout& Layout, QWidget* Below);

    void ShowReloaded();
    void ShowChanged();
    void ShowGone();
    void Clear();
    Showing State() const { return Current; }
    // How long the reloaded line stays.
    void SetPassingTime(std::chrono::milliseconds Time) { PassingTime = Time; }

    struct Probe {
        NoticeLabel* Text;
        QPushButton* Reload;
        QPushButton* Keep;
        QPushButton* Dismiss;
    };
    Probe Inside() const { return {Message, ReloadButton, KeepButton, DismissButton}; }

signals:
    void ReloadChosen();
    void KeepChosen();
    void DismissChosen();

private:
    void Show(Showing State, const char* Text, bool Alert);
    void Place(bool Shown);

    AnchorLayout& Anchors;
    QWidget* BelowWidget;
    NoticeLabel* Message;
    QPushButton* ReloadButton;
    QPushButton* KeepButton;
    QPushButton* DismissButton;
    QTimer* PassingTimer;
    std::chrono::milliseconds PassingTime{6000};
    Showing Current = Showing::Nothing;
    bool Placed = false;
};
