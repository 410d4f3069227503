#pragma once

#include "frames/TabList.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QStackedWidget;
class PageTabRow;

// Tabs over pages, for thousands of them: tabs are plain entries laid out once per change, and a tab's
// page exists only once it is given one. Captions shorten to fit; a marked tab shows a dot beside its
// caption. Keys as in a tab widget: Left/Right/Home/End on the tabs, Ctrl+Tab and Ctrl+Shift+Tab (also
// Ctrl+PageDown/PageUp) from anywhere inside.
class PageTabs : public QWidget {
    Q_OBJECT

public:
    explicit PageTabs(QWidget* Parent = nullptr);
    ~PageTabs() override;

    int count() const;
    int currentIndex() const;
    // Any index, a hidden tab's too; the shown page follows.
    void setCurrentIndex(int Index);

    // Captions take "&&" for one "&". The tabs have no page until one is set.
    void addTabs(const QStringList& Captions, const QStringList& ToolTips);
    int addTab(QWidget* Page, const QString& Caption);
    // Removes the tabs from Index on, and deletes their pages.
    void removeTabsFrom(int Index);

    // The page of a tab, which this takes over; a page set before is deleted.
    void setPage(int Index, QWidget* Page);
    // Called with a tab about to become current that has no page yet, to set one: the page is then shown
    // straight away, with no blank page between.
    void setPageMaker(std::function<void(int Index)> Make) { MakePage = std::move(Make); }
    QWidget* page(int Index) const;

    QString tabText(int Index) const;
    QString tabToolTip(int Index) const;
    // The caption as painted now, shortened with "..." when the tab has less room than it needs.
    QString shownText(int Index) const;
    QRect tabRect(int Index) const;
    bool isTabVisible(int Index) const;
    void setTabVisible(int Index, bool Visible);
    bool isTabEnabled(int Index) const;
    void setTabEnabled(int Index, bool Enabled);
    bool isTabMarked(int Index) const;
    void setTabMarked(int Index, bool Marked);
    // What a pointer over any tab's mark shows.
    void setMarkToolTip(const QString& Text);
    // What assistive technology reads for a tab instead of its caption; empty for the caption.
    QString accessibleTabName(int Index) const;
    void setAccessibleTabName(int Index, const QString& Name);

    // The widget with the tabs, which takes the keyboard focus.
    QWidget* tabRow() const;
    // The width at which every caption shows whole, with room for a mark beside each.
    int wholeCaptionsWidth() const;
    // While set, the tab row's height stays free above the pages when no tab shows, for tabs about to
    // come: the pages then stand where they will be once the tabs are there.
    void setTabRowReserved(bool Reserved);

    // The marker beside a marked tab's caption.
    static constexpr const char* MarkText = TabList::MarkText;

signals:
    void currentChanged(int Index);

protected:
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool focusNextPrevChild(bool Next) override;

private:
    void ShowCurrentPage();
    void ArrangeChildren();
    void TabsChanged();
    void AnnounceCurrent();
    // The room the row takes above the pages.
    QSize RowRoom() const;

    TabList Tabs;
    std::vector<QPointer<QWidget>> TabPages; // each tab's page, in step with the tabs
    std::function<void(int)> MakePage;
    QRect Panel;
    bool Switching = false; // while the stack changes the page it shows
    bool RowReserved = false;
    PageTabRow* Row;
    QStackedWidget* Stack;
    QWidget* Blank; // shown while the current tab has no page
};
