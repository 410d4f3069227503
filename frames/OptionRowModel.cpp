/*
 * Keeps an option page's rows and tells the views about each change to them. Rows added in bulk
 * start as bare names: Ready asks the Reader for a row's state the first time something needs it,
 * and the filled row then serves data, flags and the setters. Entries and Unread grow together and
 * are never shortened here, so the indexes kept into them stay valid.
 */
#include "frames/OptionRowModel.h"

#include "platform/DisplayText.h"

#include <QStringList>
#include <algorithm>
#include <utility>

void OptionRowModel::Append(const std::string& Name, bool Checked, bool Nested, bool Fixed) {
    const int At = Count();
    beginInsertRows(QModelIndex(), At, At);
    Entries.push_back({TOptionItem(Name, Checked, Nested), std::nullopt, Fixed, std::nullopt});
    endInsertRows();
}

// Each new entry remembers its place in Unread: with 3 options there already, two more wait at 3
// and 4. An empty list must return first, since it would announce a range ending before it starts.
void OptionRowModel::Append(TOptionList Options, StateReader Read) {
    if (Options.empty())
        return;
    const int At = Count();
    beginInsertRows(QModelIndex(), At, At + static_cast<int>(Options.size()) - 1);
    // Reader and Unread must be set before endInsertRows, because a view may ask for the new rows
    // from within it, as OptionList does. The Reader given last serves every row still waiting.
    Reader = std::move(Read);
    Entries.reserve(Entries.size() + Options.size());
    std::size_t Waiting = Unread.size();
    for (std::size_t I = 0; I < Options.size(); ++I)
        Entries.push_back({std::nullopt, std::nullopt, false, std::nullopt, Waiting++});
    if (Unread.empty())
        Unread = std::move(Options);
    else
        std::move(Options.begin(), Options.end(), std::back_inserter(Unread));
    endInsertRows();
}

// Const, yet fills the row's mutable fields, so that painting can trigger the read. A row out of
// range makes at() throw.
const OptionRowModel::Row& OptionRowModel::Ready(int Row) const {
    const struct Row& R = Entries.at(static_cast<std::size_t>(Row));
    if (!R.Item) {
        OptionEntry& Option = Unread[R.Unread];
        // The Reader needs the name, so it runs before the name is moved into the item.
        const ReadState State = Reader(Option.Name, Option.IsNested());
        R.Item.emplace(std::move(Option.Name), State.Checked, Option.IsNested());
        R.Fixed = State.Fixed;
    }
    return R;
}

// Both setters go through Ready, so a row without an Item cannot have been changed.
bool OptionRowModel::IsModified(int Row) const {
    const struct Row& R = Entries.at(static_cast<std::size_t>(Row));
    return R.Item && R.Item->Modified();
}

void OptionRowModel::SetChecked(int Row, bool Value) {
    auto& Changed = Ready(Row);
    TOptionItem& Item = *Changed.Item;
    // Every toggle passes here: a change the file could never take is not offered at all.
    if (Item.Checked == Value || Changed.Fixed)
        return;
    Item.Checked = Value;
    const QModelIndex At = index(Row);
    // The tooltip and the default mark depend on the check only when the row has a default.
    if (Changed.Default)
        emit dataChanged(At, At, {Qt::CheckStateRole, FromDefaultRole, Qt::ToolTipRole});
    else
        emit dataChanged(At, At, {Qt::CheckStateRole});
}

// First and Last start crossed, so no change means no signal. If rows 2 and 5 change, one signal
// covers 2 to 5, with 3 and 4 included though unchanged.
void OptionRowModel::SetDefaults(const std::vector<std::optional<bool>>& States) {
    int First = Count();
    int Last = -1;
    for (std::size_t I = 0; I < Entries.size(); ++I) {
        const std::optional<bool> State = I < States.size() ? States[I] : std::nullopt;
        if (Entries[I].Default == State)
            continue;
        Entries[I].Default = State;
        First = std::min(First, static_cast<int>(I));
        Last = static_cast<int>(I);
    }
    // Once for the rows between the first and last that changed: a page may hold thousands.
    if (Last >= First)
        emit dataChanged(index(First), index(Last), {FromDefaultRole, Qt::ToolTipRole});
}

// A row without a default answers false before Item is called, and so stays unread.
bool OptionRowModel::FromDefault(int Row) const {
    const auto& R = Entries.at(static_cast<std::size_t>(Row));
    return R.Default && *R.Default != Item(Row).Checked;
}

void OptionRowModel::SetStored(int Row, bool Value) {
    TOptionItem& Item = *Ready(Row).Item;
    if (Item.Stored == Value)
        return;
    Item.Stored = Value;
    const QModelIndex At = index(Row);
    emit dataChanged(At, At, {ModifiedRole});
}

int OptionRowModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : Count();
}

QVariant OptionRowModel::data(const QModelIndex& Index, int Role) const {
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& R = Ready(Index.row());
    switch (Role) {
    case Qt::DisplayRole:
        if (!R.Shown)
            R.Shown = ShownOptionName(R.Item->Name);
        return *R.Shown;
    case Qt::CheckStateRole:
        return R.Item->Checked ? Qt::Checked : Qt::Unchecked;
    case NestedRole:
        return R.Item->Nested;
    case ModifiedRole:
        return R.Item->Modified();
    case FixedRole:
        return R.Fixed;
    case FromDefaultRole:
        return FromDefault(Index.row());
    case Qt::ToolTipRole: {
        QStringList Tips;
        if (R.Fixed)
            Tips << FixedReason;
        if (FromDefault(Index.row()))
            Tips << (*R.Default ? "Default copy: on" : "Default copy: off");
        return Tips.isEmpty() ? QVariant() : QVariant(Tips.join('\n'));
    }
    default:
        return {};
    }
}

// Anything but Qt::Checked unticks the row. True is also returned when the row already had that
// state.
bool OptionRowModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
    if (Role != Qt::CheckStateRole ||
        !checkIndex(Index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        IsFixed(Index.row()))
        return false;
    SetChecked(Index.row(), Value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags OptionRowModel::flags(const QModelIndex& Index) const {
    if (!Index.isValid())
        return Qt::NoItemFlags;
    // A fixed row stays selectable, so that its description can still be read.
    const Qt::ItemFlags Flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return IsFixed(Index.row()) ? Flags : Flags | Qt::ItemIsUserCheckable;
}
