#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

class IOptionsHost;
class OptionPages;
class PageTabs;
class QLabel;
class QLineEdit;
class QToolButton;

// Where a row stands: its page index and its row on that page.
struct FoundRow {
    int Page;
    int Row;
    auto operator<=>(const FoundRow&) const = default;
};

// Find over the rows of every group, by the name and the description as the pages show them, without
// building a page. The rows are gathered at the first search and kept until Forget.
class RowFinder {
public:
    // The rows whose name or description holds Text, whatever its case, in page and row order. Groups
    // are the groups of pages 1 on.
    std::vector<FoundRow> Matches(const QString& Text, const IOptionsHost& Host,
                                  const std::vector<std::string>& Groups);
    void Forget() { Entries.clear(); }

    // The match to go to from Here: the next one after it, or the one before it, round at the ends.
    static std::size_t Step(const std::vector<FoundRow>& Found, FoundRow Here, bool Forward);

private:
    struct Entry {
        FoundRow At;
        QString Name;
        QString Description;
    };
    std::vector<Entry> Entries;
};

// The find bar: a text field, what the search found, and a close button. It only asks; PageFind
// searches the pages.
class FindBar : public QWidget {
    Q_OBJECT

public:
    explicit FindBar(QWidget* Parent = nullptr);

    // Shows the bar with its text selected, so typing replaces it.
    void Open();
    QString Text() const;
    // Found names the row a match selected. The field keeps the focus, so the result is spoken as an
    // announcement and kept in the field's description.
    void SetStatus(const QString& Text, const QString& Found = {});

    // The bar's controls, for tests and tools that drive it as a user would.
    struct Probe {
        QLabel* Label;
        QLineEdit* Field;
        QLabel* Status;
        QToolButton* Close;
    };
    Probe Inside() const { return {Label, Field, Status, CloseButton}; }

signals:
    void TextEdited(const QString& Text);
    void NextRequested();
    void PreviousRequested();
    void CloseRequested();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QLabel* Label;
    QLineEdit* Field;
    QLabel* Status;
    QToolButton* CloseButton;
};

// Find on the window's pages: the bar, made on first use, the rows it matches, and the match shown on its
// page with its row selected.
class PageFind : public QObject {
    Q_OBJECT

public:
    // Window holds the bar and shows the errors; Host answers about the options of the Pages' groups.
    PageFind(QWidget* Window, PageTabs* Tabs, OptionPages* Pages, const IOptionsHost& Host);

    FindBar* Bar();
    // nullptr until the bar is first asked for.
    FindBar* BuiltBar() const { return TheBar; }
    bool IsOpen() const { return TheBar && TheBar->isVisible(); }

    // The first match of the bar's text, or the next or previous one from the row shown now.
    void First();
    void Next() { Step(true); }
    void Previous() { Step(false); }
    void Hide();
    // The rows went: what was gathered of them and the status that told of them go too.
    void Forget();

signals:
    // The bar was made, for the window to place it; CloseRequested is the bar's.
    void BarMade(FindBar* Bar);
    void CloseRequested();

private:
    std::vector<FoundRow> Matches();
    void Step(bool Forward);
    void Show(const FoundRow& Found, std::size_t Number, std::size_t Count);

    QWidget* Window;
    PageTabs* Tabs;
    OptionPages* Pages;
    const IOptionsHost& Host;
    RowFinder Finder;
    FindBar* TheBar = nullptr;
};
