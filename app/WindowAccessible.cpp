#include "app/WindowAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <map>

namespace {

QString WithoutMnemonics(QString Text) {
    Text.replace("&&", QChar(0x1f));
    Text.remove('&');
    return Text.replace(QChar(0x1f), '&');
}

class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar* Bar, int Index) : FBar(Bar), FIndex(Index) {}

    bool isValid() const override { return FBar && FIndex < FBar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FBar ? FBar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FBar); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text Kind) const override {
        if (!isValid())
            return {};
        if (Kind == QAccessible::Name)
            return WithoutMnemonics(FBar->tabText(FIndex));
        if (Kind == QAccessible::Description)
            return FBar->tabToolTip(FIndex);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid() || !FBar->isTabVisible(FIndex))
            return {};
        const QRect Tab = FBar->tabRect(FIndex);
        return QRect(FBar->mapToGlobal(Tab.topLeft()), Tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State State;
        if (!isValid())
            return State;
        State.selectable = true;
        State.selected = FBar->currentIndex() == FIndex;
        State.focused = FBar->hasFocus() && State.selected;
        State.disabled = !FBar->isTabEnabled(FIndex);
        if (!FBar->isTabVisible(FIndex) || !FBar->isVisible()) {
            State.invisible = true;
            State.offscreen = true;
        }
        return State;
    }
    void* interface_cast(QAccessible::InterfaceType Type) override {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        return isValid() && FBar->isTabVisible(FIndex) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& Name) override {
        if (Name == pressAction() && isValid() && FBar->isTabVisible(FIndex))
            FBar->setCurrentIndex(FIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> FBar;
    int FIndex;
};

// Children stay at the bar's own indexes, which the bar's focus and selection events name.
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* Bar) : QAccessibleWidget(Bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override { Forget(); }

    int childCount() const override { return Bar()->count(); }
    QAccessibleInterface* child(int Index) const override {
        if (Index < 0 || Index >= childCount())
            return nullptr;
        if (FCount != Bar()->count()) {
            Forget();
            FCount = Bar()->count();
        }
        auto Found = FTabs.find(Index);
        if (Found == FTabs.end())
            Found =
                FTabs
                    .emplace(Index, QAccessible::registerAccessibleInterface(new TabAccessible(Bar(), Index)))
                    .first;
        return QAccessible::accessibleInterface(Found->second);
    }
    int indexOfChild(const QAccessibleInterface* Child) const override {
        for (const auto& [Index, Id] : FTabs)
            if (QAccessible::accessibleInterface(Id) == Child)
                return Index;
        return -1;
    }
    QAccessibleInterface* childAt(int X, int Y) const override {
        const int Index = Bar()->tabAt(Bar()->mapFromGlobal(QPoint(X, Y)));
        return Index >= 0 ? child(Index) : nullptr;
    }

private:
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }
    void Forget() const {
        for (const auto& [Index, Id] : FTabs)
            QAccessible::deleteAccessibleInterface(Id);
        FTabs.clear();
    }
    mutable std::map<int, QAccessible::Id> FTabs;
    mutable int FCount = -1;
};

class PathFieldAccessible : public QAccessibleWidget {
public:
    explicit PathFieldAccessible(QLineEdit* Field) : QAccessibleWidget(Field, QAccessible::EditableText) {}
    QString text(QAccessible::Text Kind) const override {
        if (Kind == QAccessible::Value)
            return static_cast<QLineEdit*>(widget())->text();
        return QAccessibleWidget::text(Kind);
    }
    QAccessible::State state() const override {
        QAccessible::State State = QAccessibleWidget::state();
        State.readOnly = true;
        State.editable = false;
        return State;
    }
};

QAccessibleInterface* WindowFactory(const QString& ClassName, QObject* Object) {
    if (!Object || !Object->isWidgetType())
        return nullptr;
    if (ClassName == QLatin1String("QTabBar") && Object->parent() &&
        Object->parent()->objectName() == QLatin1String("PageControl1"))
        return new TabBarAccessible(static_cast<QTabBar*>(Object));
    if (ClassName == QLatin1String("QLineEdit") && Object->objectName() == QLatin1String("eIncLocation"))
        return new PathFieldAccessible(static_cast<QLineEdit*>(Object));
    return nullptr;
}

} // namespace

void InstallWindowAccessibility() {
    static const bool Installed = [] {
        QAccessible::installFactory(WindowFactory);
        return true;
    }();
    (void)Installed;
}
