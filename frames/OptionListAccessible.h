#pragma once

#include <QAccessible>
#include <QListView>
#include <functional>
#include <map>
#include <set>

// The list of an option page. Assistive technology sees its rows as check boxes, hears every change of a
// row's check and of its description (nested, not saved, against the default copy), hears the current row on
// arriving in the list, and ticks a row with its default action, through the frame's own toggle.
class OptionList : public QListView, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    explicit OptionList(QWidget* Parent = nullptr);
    ~OptionList() override;

    void ToggleRow(int Row) {
        if (Toggle)
            Toggle(Row);
    }
    std::function<void(int Row)> Toggle;

    // What a row's check box says besides its name and state.
    static QString RowDescription(const QModelIndex& Row);

protected:
    void dataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
                     const QList<int>& Roles = QList<int>()) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void focusInEvent(QFocusEvent* Event) override;
    void rowsInserted(const QModelIndex& Parent, int Start, int End) override;

private:
    void accessibilityActiveChanged(bool Active) override;
    void TellCurrentRow();
    void TrackSaved(int First, int Last);

    // The description each row last told of, so that only a change is told; rows are only appended.
    // Kept only while assistive technology listens: one that starts later reads each row as it is then.
    std::map<int, QString> ToldDescriptions;
    // The rows that differ from the file, for the moment the page as a whole stops being saved.
    std::set<int> UnsavedRows;
};
