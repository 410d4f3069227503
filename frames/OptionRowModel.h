#pragma once

#include "frames/GuiTypes.h"

#include <QAbstractListModel>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The rows of an option page, the only place their state is kept; the list view and assistive
// technology read and toggle it here.
class OptionRowModel : public QAbstractListModel {
    Q_OBJECT

public:
    // Whether the row's option is nested, as a bool.
    static constexpr int NestedRole = Qt::UserRole + 1;
    // Whether the row differs from the file as last read or written, as a bool.
    static constexpr int ModifiedRole = Qt::UserRole + 2;
    // Whether the row's define line can never be rewritten, as a bool: no toggle changes such a row.
    static constexpr int FixedRole = Qt::UserRole + 3;
    // Why such a row cannot be changed.
    static constexpr const char* FixedReason =
        "This option cannot be changed here: its define line is not one this program can rewrite";
    // Whether the row's state differs from the one the user's default copy holds, as a bool.
    static constexpr int FromDefaultRole = Qt::UserRole + 4;

    using QAbstractListModel::QAbstractListModel;

    void Append(const std::string& Name, bool Checked, bool Nested, bool Fixed = false);
    struct ReadState {
        bool Checked;
        bool Fixed;
    };
    using StateReader = std::function<ReadState(const std::string& Name, bool Nested)>;
    // Rows at the end, told to the views once, whose state Read gives when a row is first asked about:
    // of a page's thousands of rows, a few are shown.
    void Append(TOptionList Options, StateReader Read);
    int Count() const { return static_cast<int>(Entries.size()); }
    const TOptionItem& Item(int Row) const { return *Ready(Row).Item; }
    bool IsFixed(int Row) const { return Ready(Row).Fixed; }
    // Item(Row).Modified(), but a row not yet read is as the file holds it, and stays unread.
    bool IsModified(int Row) const;
    // Leaves a fixed row as it is.
    void SetChecked(int Row, bool Value);
    // The state the file holds for the row, after a Save.
    void SetStored(int Row, bool Value);
    // The default copy's state of each row, by row; rows past the end, or all without a copy, have none.
    void SetDefaults(const std::vector<std::optional<bool>>& States);
    std::optional<bool> DefaultOf(int Row) const { return Entries.at(static_cast<std::size_t>(Row)).Default; }
    bool FromDefault(int Row) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    struct Row {
        mutable std::optional<TOptionItem> Item; // none until read, for a row given by name
        // Decoded when first shown, then kept: a name may be megabytes long, and a page thousands of rows
        // of which a few are ever drawn.
        mutable std::optional<QString> Shown;
        mutable bool Fixed;
        std::optional<bool> Default; // the default copy's state, when there is one
        std::size_t Unread = 0;      // where its option waits in Unread until then
    };
    // The row, read first when it was given by name only.
    const Row& Ready(int Row) const;
    Row& Ready(int Row) { return const_cast<struct Row&>(std::as_const(*this).Ready(Row)); }

    std::vector<Row> Entries;
    mutable TOptionList Unread; // the options of rows not read yet; a read row's name is moved out
    StateReader Reader;
};
