#pragma once

#include "frames/GuiTypes.h"

#include <QFrame>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QSplitter;

// One option group's page: a check row per option and the selected option's description.
// It reaches the window only through IOptionsHost, asked for anew at every use.
class TfmBaseOption : public QFrame {
    Q_OBJECT

public:
    explicit TfmBaseOption(QWidget* Parent = nullptr);
    ~TfmBaseOption() override;

    void SetHost(QObject* Value);
    virtual void SaveOptions();
    virtual void LoadOptions(const TOptionList& Options);
    void SelectFirstOption();

    int RowCount() const { return static_cast<int>(FItems.size()); }
    TOptionItem& Item(int Row) const { return *FItems.at(static_cast<std::size_t>(Row)); }
    int SelectedRow() const;

    // Painting and pointer handlers of the list, fed by its delegate and event filter.
    void ListBox1DrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected);
    void ListBox1Click();
    void ListBox1KeyPress(int Key);
    void ListBox1MouseDown(Qt::MouseButton Button, int X, int Y);
    void ListBox1MouseUp(Qt::MouseButton Button, int X, int Y);
    void ListBox1MouseMove(int X, int Y);
    void ListBox1MouseLeave();

    void aToggleSelectionExecute();
    void aCheckAllExecute();
    void aCheckNoneExecute();

    // The themed state the row would be painted in now (1-3, 5-7).
    int ThemedStateOf(int Index) const;

    QListWidget* ListBox1;
    QSplitter* Splitter1;
    QPlainTextEdit* reDescription;
    QMenu* PopupMenu1;
    QAction* aToggleSelection;
    QAction* aCheckAll;
    QAction* aCheckNone;

    bool DownInBox = false;
    int DownIndex = -1;
    QObject* Host = nullptr;
    std::unique_ptr<QPixmap> CheckBitmap;
    bool Hot = false;
    int HotIndex = -1;
    std::string GroupName;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    IOptionsHost* OptionsHost() const;
    void AddOptionRow(const std::string& Name, bool Nested);
    void SetAllChecked(bool Value);
    void SetChecked(int Row, bool Value);
    void LoadCheckBitmap();
    void SetHot(bool Value);
    int RowAt(int X, int Y) const;
    QRect RowRect(int Row) const;
    void DrawClassicCheckBox(QPainter& Painter, const QRect& Box, bool Checked);
    void RedrawList();

    std::vector<std::unique_ptr<TOptionItem>> FItems;
};

// Hands the list's painting to the frame and keeps every row 16 pixels high.
class TOptionRowDelegate : public QStyledItemDelegate {
public:
    explicit TOptionRowDelegate(TfmBaseOption* Frame);
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
        return false; // toggling is the frame's, not the view's
    }

private:
    TfmBaseOption* FFrame;
};
