#include "frames/OptionListAccessible.h"

#include "frames/AccessibleChildren.h"
#include "frames/Announcement.h"
#include "frames/OptionRowModel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPointer>

namespace {

class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(OptionList* List, int Row) : ListView(List), RowIndex(Row) {}

    bool isValid() const override {
        return ListView && ListView->model() && RowIndex < ListView->model()->rowCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return ListView ? ListView->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(ListView); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text Kind) const override {
        if (!isValid())
            return {};
        if (Kind == QAccessible::Name)
            return Index().data(Qt::DisplayRole).toString();
        return Kind == QAccessible::Description ? OptionList::RowDescription(Index()) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect Row = ListView->visualRect(Index());
        return QRect(ListView->viewport()->mapToGlobal(Row.topLeft()), Row.size());
    }
    // A check box, not a checkable list item: the bridge drops the checkable flag, and screen readers
    // speak the check state only of objects they know can have one.
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override {
        QAccessible::State State;
        if (!isValid())
            return State;
        State.selectable = true;
        State.focusable = true;
        State.checkable = true;
        State.readOnly = Fixed();
        State.checked = Index().data(Qt::CheckStateRole).toInt() == Qt::Checked;
        State.selected = ListView->selectionModel() && ListView->selectionModel()->isSelected(Index());
        State.focused = ListView->hasFocus() && ListView->currentIndex() == Index();
        State.disabled = !ListView->isEnabled();
        if (!ListView->viewport()->rect().intersects(ListView->visualRect(Index())))
            State.offscreen = true;
        if (!ListView->isVisible())
            State.invisible = true;
        return State;
    }
    void* interface_cast(QAccessible::InterfaceType Type) override {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return Fixed() ? QStringList{setFocusAction()} : QStringList{toggleAction(), setFocusAction()};
    }
    void doAction(const QString& Name) override {
        if (!isValid())
            return;
        if (Name == toggleAction()) {
            ListView->ToggleRow(RowIndex);
        } else if (Name == setFocusAction()) {
            ListView->setFocus();
            ListView->setCurrentIndex(Index());
        }
    }
    QStringList keyBindingsForAction(const QString& Name) const override {
        return Name == toggleAction() ? QStringList{"Space"} : QStringList{};
    }

private:
    QModelIndex Index() const { return ListView->model()->index(RowIndex, 0); }
    bool Fixed() const { return isValid() && Index().data(OptionRowModel::FixedRole).toBool(); }

    QPointer<OptionList> ListView;
    int RowIndex;
};

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(OptionList* List) : QAccessibleWidget(List, QAccessible::List) {}

    int childCount() const override { return List()->model() ? List()->model()->rowCount() : 0; }
    QAccessibleInterface* child(int Index) const override {
        if (Index < 0 || Index >= childCount())
            return nullptr;
        return Children.At(Index, [&] { return new RowAccessible(List(), Index); });
    }
    int indexOfChild(const QAccessibleInterface* Child) const override { return Children.IndexOf(Child); }
    QAccessibleInterface* childAt(int X, int Y) const override {
        const int Row = List()->indexAt(List()->viewport()->mapFromGlobal(QPoint(X, Y))).row();
        return Row >= 0 ? child(Row) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return List()->hasFocus() && List()->currentIndex().isValid() ? child(List()->currentIndex().row())
                                                                      : nullptr;
    }

private:
    OptionList* List() const { return static_cast<OptionList*>(widget()); }
    // Rows are only ever appended, so a row's interface keeps its index.
    mutable AccessibleChildren Children;
};

QAccessibleInterface* OptionListFactory(const QString& ClassName, QObject* Object) {
    if (ClassName == QLatin1String("OptionList") && Object && Object->isWidgetType())
        return new ListAccessible(static_cast<OptionList*>(Object));
    return nullptr;
}

} // namespace

OptionList::OptionList(QWidget* Parent) : QListView(Parent) {
    static const bool Installed = [] {
        QAccessible::installFactory(OptionListFactory);
        return true;
    }();
    (void)Installed;
    QAccessible::installActivationObserver(this);
}

OptionList::~OptionList() {
    QAccessible::removeActivationObserver(this);
}

void OptionList::accessibilityActiveChanged(bool Active) {
    ToldDescriptions.clear();
    if (!Active || !model())
        return;
    for (int Row = 0; Row < model()->rowCount(); ++Row)
        ToldDescriptions[Row] = RowDescription(model()->index(Row, 0));
}

void OptionList::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
    // The list view tells assistive technology that its new current row has the focus, focus or not;
    // a page built while the tabs have the focus would speak over the tab.
    if (hasFocus())
        QListView::currentChanged(Current, Previous);
    else
        QAbstractItemView::currentChanged(Current, Previous);
}

QString OptionList::RowDescription(const QModelIndex& Row) {
    if (Row.data(OptionRowModel::FixedRole).toBool())
        return Row.data(Qt::ToolTipRole).toString();
    QStringList Parts;
    if (Row.data(OptionRowModel::NestedRole).toBool())
        Parts << "nested";
    if (Row.data(OptionRowModel::ModifiedRole).toBool())
        Parts << "not saved";
    // How the row stands to the default copy, as its tooltip says it.
    if (Row.data(OptionRowModel::FromDefaultRole).toBool())
        Parts << Row.data(Qt::ToolTipRole).toString();
    return Parts.join(", ");
}

void OptionList::focusInEvent(QFocusEvent* Event) {
    QListView::focusInEvent(Event);
    // The list's own focus event comes after this and names only the list; the current row follows it,
    // so that arriving in the list says which option is at hand and its state.
    QMetaObject::invokeMethod(
        this, [this] { TellCurrentRow(); }, Qt::QueuedConnection);
}

void OptionList::TellCurrentRow() {
    if (!QAccessible::isActive() || !hasFocus() || !currentIndex().isValid())
        return;
    QAccessibleEvent Event(this, QAccessible::Focus);
    Event.setChild(currentIndex().row());
    QAccessible::updateAccessibility(&Event);
}

void OptionList::rowsInserted(const QModelIndex& Parent, int Start, int End) {
    QListView::rowsInserted(Parent, Start, End);
    for (int Row = Start; QAccessible::isActive() && Row <= End; ++Row)
        ToldDescriptions[Row] = RowDescription(model()->index(Row, 0, Parent));
    TrackSaved(Start, End);
}

void OptionList::TrackSaved(int First, int Last) {
    // Straight from the rows where they are ours: a page may hold thousands, each looked at as it comes.
    const auto* Rows = qobject_cast<const OptionRowModel*>(model());
    for (int Row = First; Row <= Last; ++Row) {
        if (Rows ? Rows->IsModified(Row) : model()->index(Row, 0).data(OptionRowModel::ModifiedRole).toBool())
            UnsavedRows.insert(Row);
        else
            UnsavedRows.erase(Row);
    }
}

void OptionList::dataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
                             const QList<int>& Roles) {
    QListView::dataChanged(TopLeft, BottomRight, Roles);
    const bool WasSaved = UnsavedRows.empty();
    TrackSaved(TopLeft.row(), BottomRight.row());
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* List = QAccessible::queryAccessibleInterface(this);
    for (int Row = TopLeft.row(); List && Row <= BottomRight.row(); ++Row) {
        QAccessibleInterface* Item = List->child(Row);
        if (!Item)
            continue;
        const QString Description = Item->text(QAccessible::Description);
        if (QString& Told = ToldDescriptions[Row]; Description != Told) {
            Told = Description;
            QAccessibleEvent Event(Item, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&Event);
        }
        if (!Roles.isEmpty() && !Roles.contains(Qt::CheckStateRole))
            continue;
        QAccessible::State Changed;
        Changed.checked = true;
        QAccessibleStateChangeEvent Event(Item, Changed);
        QAccessible::updateAccessibility(&Event);
    }
    // The first change of a page is told at once, with the state it gave the row at hand: the tab's
    // mark changes its name, but a screen reader follows only the name of what has the focus, and a
    // second message would cut the first off.
    if (WasSaved && !UnsavedRows.empty()) {
        const QModelIndex Current = currentIndex();
        QString Text = accessibleName() + " not saved";
        if (hasFocus() && Current.row() >= TopLeft.row() && Current.row() <= BottomRight.row())
            Text = (Current.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "checked, " : "not checked, ") +
                   Text;
        Announce(parentWidget(), Text);
    }
}
