/*
 * Lets assistive technology see the painted tab row as a list of tabs, though the tabs are not
 * widgets. Once the factory is installed, Qt asks it for an interface to a widget: the row gets
 * one whose children stand for the tabs, and the page stack gets a plain one. A child keeps only
 * the row and an index, and reads caption, state and place from the row's list at each question,
 * so nothing here needs updating when tabs change. A press travels back through the row's click
 * signal, as a mouse click does.
 */
#include "frames/PageTabsAccessible.h"

#include "frames/AccessibleChildren.h"
#include "frames/PageTabRow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QStackedWidget>

namespace {

// Sets each "&&" aside as a control character first, so that dropping the single "&" marks can't
// take it: "Save && E&xit" becomes "Save & Exit".
QString WithoutMnemonics(QString Text) {
    Text.replace("&&", QChar(0x1f));
    Text.remove('&');
    return Text.replace(QChar(0x1f), '&');
}

class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(PageTabRow* Row, int Index) : TabRow(Row), TabIndex(Index) {}

    // The row is tested first because Tabs() goes through it. The pointer turns null when the row
    // is deleted, and the index passes the end when tabs are removed.
    bool isValid() const override { return TabRow && TabIndex < Tabs().Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return TabRow ? TabRow->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(TabRow); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text Kind) const override {
        if (!isValid())
            return {};
        if (Kind == QAccessible::Name) {
            const QString& Name = Tabs().At(TabIndex).AccessibleName;
            return Name.isEmpty() ? WithoutMnemonics(Tabs().At(TabIndex).Text) : Name;
        }
        if (Kind == QAccessible::Description)
            return Tabs().At(TabIndex).ToolTip;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid() || !Tabs().Shown(TabIndex))
            return {};
        const QRect Tab = TabRow->TabRect(TabIndex);
        // Only the corner is mapped to the screen; the size is the same in both coordinate
        // systems.
        return QRect(TabRow->mapToGlobal(Tab.topLeft()), Tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State State;
        if (!isValid())
            return State;
        State.selectable = true;
        State.selected = Tabs().Current() == TabIndex;
        State.disabled = !Tabs().At(TabIndex).Enabled;
        // A hidden tab leaves here, before it could be called focusable. One merely scrolled out
        // of the row goes on, and is marked offscreen but not invisible.
        if (!Tabs().Shown(TabIndex) || !TabRow->isVisible()) {
            State.invisible = true;
            State.offscreen = true;
            return State;
        }
        State.focusable = true;
        State.focused = TabRow->hasFocus() && State.selected;
        if (!TabRow->rect().intersects(TabRow->TabRect(TabIndex))) {
            State.offscreen = true;
        }
        return State;
    }
    void* interface_cast(QAccessible::InterfaceType Type) override {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        return isValid() && Tabs().Shown(TabIndex) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& Name) override {
        // A disabled tab can be pressed too: the press is only reported, and PageTabs ignores it
        // unless the tab is selectable.
        if (Name == pressAction() && isValid() && Tabs().Shown(TabIndex))
            TabRow->Press(TabIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Needs a living row, so callers check isValid() first.
    const TabList& Tabs() const { return TabRow->Tabs(); }

    QPointer<PageTabRow> TabRow;
    int TabIndex;
};

// Children stay at the tabs' own indexes, which the row's focus and selection events name.
class TabRowAccessible : public QAccessibleWidget {
public:
    explicit TabRowAccessible(PageTabRow* Row) : QAccessibleWidget(Row, QAccessible::PageTabList) {}

    int childCount() const override { return Tabs().Count(); }
    QAccessibleInterface* child(int Index) const override {
        // Also covers the focus question when no tab is current: index -1 gives null.
        if (Index < 0 || Index >= childCount())
            return nullptr;
        return Children.At(Index, [&] { return new TabAccessible(Row(), Index); });
    }
    int indexOfChild(const QAccessibleInterface* Child) const override { return Children.IndexOf(Child); }
    QAccessibleInterface* childAt(int X, int Y) const override {
        const int Index = Row()->TabAt(Row()->mapFromGlobal(QPoint(X, Y)));
        return Index >= 0 ? child(Index) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return Row()->hasFocus() ? child(Tabs().Current()) : nullptr;
    }

private:
    // The cast holds because the constructor accepts nothing but a PageTabRow.
    PageTabRow* Row() const { return static_cast<PageTabRow*>(widget()); }
    const TabList& Tabs() const { return Row()->Tabs(); }
    // A tab's interface reads the tab at its index whenever asked, so one made before the tabs
    // changed still answers for what stands there now; those past the end answer as invalid.
    mutable AccessibleChildren Children;
};

QAccessibleInterface* PageTabsFactory(const QString& ClassName, QObject* Object) {
    if (!Object || !Object->isWidgetType())
        return nullptr;
    if (ClassName == QLatin1String("PageTabRow"))
        return new TabRowAccessible(static_cast<PageTabRow*>(Object));
    // The pages' stack is only layout: as a layered pane a screen reader would name it on every arrival
    // in a page.
    if (ClassName == QLatin1String("QStackedWidget") && Object->parent() &&
        Object->parent()->inherits("PageTabs"))
        return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::Client);
    // Null leaves the object to Qt's other factories, so widgets inside the pages keep their usual
    // interfaces.
    return nullptr;
}

} // namespace

void InstallPageTabsAccessibility() {
    // Each PageTabs constructor calls this; the static's initialiser runs once, so the factory is
    // installed a single time.
    static const bool Installed = [] {
        QAccessible::installFactory(PageTabsFactory);
        return true;
    }();
    (void)Installed;
}
