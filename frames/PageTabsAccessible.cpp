#include "frames/PageTabsAccessible.h"

#include "frames/AccessibleChildren.h"
#include "frames/PageTabRow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QStackedWidget>

namespace {

QString WithoutMnemonics(QString Text) {
    Text.replace("&&", QChar(0x1f));
    Text.remove('&');
    return Text.replace(QChar(0x1f), '&');
}

class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(PageTabRow* Row, int Index) : FRow(Row), FIndex(Index) {}

    bool isValid() const override { return FRow && FIndex < Tabs().Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FRow ? FRow->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FRow); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text Kind) const override {
        if (!isValid())
            return {};
        if (Kind == QAccessible::Name) {
            const QString& Name = Tabs().At(FIndex).AccessibleName;
            return Name.isEmpty() ? WithoutMnemonics(Tabs().At(FIndex).Text) : Name;
        }
        if (Kind == QAccessible::Description)
            return Tabs().At(FIndex).ToolTip;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid() || !Tabs().Shown(FIndex))
            return {};
        const QRect Tab = FRow->TabRect(FIndex);
        return QRect(FRow->mapToGlobal(Tab.topLeft()), Tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State State;
        if (!isValid())
            return State;
        State.selectable = true;
        State.selected = Tabs().Current() == FIndex;
        State.disabled = !Tabs().At(FIndex).Enabled;
        if (!Tabs().Shown(FIndex) || !FRow->isVisible()) {
            State.invisible = true;
            State.offscreen = true;
            return State;
        }
        State.focusable = true;
        State.focused = FRow->hasFocus() && State.selected;
        if (!FRow->rect().intersects(FRow->TabRect(FIndex))) {
            State.offscreen = true;
        }
        return State;
    }
    void* interface_cast(QAccessible::InterfaceType Type) override {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        return isValid() && Tabs().Shown(FIndex) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& Name) override {
        if (Name == pressAction() && isValid() && Tabs().Shown(FIndex))
            FRow->Press(FIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const TabList& Tabs() const { return FRow->Tabs(); }

    QPointer<PageTabRow> FRow;
    int FIndex;
};

// Children stay at the tabs' own indexes, which the row's focus and selection events name.
class TabRowAccessible : public QAccessibleWidget {
public:
    explicit TabRowAccessible(PageTabRow* Row) : QAccessibleWidget(Row, QAccessible::PageTabList) {}

    int childCount() const override { return Tabs().Count(); }
    QAccessibleInterface* child(int Index) const override {
        if (Index < 0 || Index >= childCount())
            return nullptr;
        return FTabs.At(Index, [&] { return new TabAccessible(Row(), Index); });
    }
    int indexOfChild(const QAccessibleInterface* Child) const override { return FTabs.IndexOf(Child); }
    QAccessibleInterface* childAt(int X, int Y) const override {
        const int Index = Row()->TabAt(Row()->mapFromGlobal(QPoint(X, Y)));
        return Index >= 0 ? child(Index) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return Row()->hasFocus() ? child(Tabs().Current()) : nullptr;
    }

private:
    PageTabRow* Row() const { return static_cast<PageTabRow*>(widget()); }
    const TabList& Tabs() const { return Row()->Tabs(); }
    // A tab's interface reads the tab at its index whenever asked, so one made before the tabs
    // changed still answers for what stands there now; those past the end answer as invalid.
    mutable AccessibleChildren FTabs;
};

QAccessibleInterface* PageTabsFactory(const QString& ClassName, QObject* Object) {
    if (!Object || !Object->isWidgetType())
        return nullptr;
    if (ClassName == QLatin1String("PageTabRow"))
        return new TabRowAccessible(static_cast<PageTabRow*>(Object));
    // The pages' stack is only layout: as a layered pane a screen reader would name it on every arrival
    // in a page.
    if (ClassName == QLatin1String("QStackedWidget") && Object->parent() && Object->parent()->inherits("PageTabs"))
        return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::Client);
    return nullptr;
}

} // namespace

void InstallPageTabsAccessibility() {
    static const bool Installed = [] {
        QAccessible::installFactory(PageTabsFactory);
        return true;
    }();
    (void)Installed;
}
