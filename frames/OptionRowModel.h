#pragma once

#include "frames/GuiTypes.h"

#include <QAbstractListModel>
#include <QString>
#include <optional>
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
    struct NewRow {
        const std::string* Name;
        bool Checked;
        bool Nested;
        bool Fixed = false;
    };
    // Rows at the end, told to the views once: a page may hold thousands.
    void Append(const std::vector<NewRow>& Rows);
    int Count() const { return static_cast<int>(Entries.size()); }
    const TOptionItem& Item(int Row) const { return Entries.at(static_cast<std::size_t>(Row)).Item; }
    bool IsFixed(int Row) const { return Entries.at(static_cast<std::size_t>(Row)).Fixed; }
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
        TOptionItem Item;
        // Decoded when first shown, then kept: a name may be megabytes long, and a page thousands of rows
        // of which a few are ever drawn.
        mutable std::optional<QString> Shown;
        bool Fixed;
        std::optional<bool> Default; // the default copy's state, when there is one
    };
    std::vector<Row> Entries;
};
