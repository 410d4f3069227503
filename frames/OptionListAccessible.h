#pragma once

#include <QListView>
#include <functional>

// The list of an option page. Assistive technology sees its rows as checkable items, hears every change
// of a row's check, and ticks a row with its default action, through the frame's own toggle.
class OptionList : public QListView {
    Q_OBJECT

public:
    explicit OptionList(QWidget* Parent = nullptr);

    void ToggleRow(int Row) {
        if (Toggle)
            Toggle(Row);
    }
    std::function<void(int Row)> Toggle;

protected:
    void dataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
                     const QList<int>& Roles = QList<int>()) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
};
