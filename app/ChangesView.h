#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class DefaultCopyRows;
class OptionPages;
class QPushButton;
class QTreeWidget;

// One line of the Changes view: a row not saved yet, or one that differs from the default copy.
struct RowChange {
    enum Kind { NotSaved, FromDefault };
    Kind What;
    int Page;
    int Row;
    QString Group;
    QString Option;
    bool Now;  // the row's check
    bool Back; // what putting it back sets: the state saved, or the default copy's
};

// Every unsaved row of the pages built so far, then every row that differs from the default copy, page
// by page.
std::vector<RowChange> ListChanges(const OptionPages& Pages, const DefaultCopyRows& Defaults);

// The Changes view: the list of RowChange, from which a row can be shown on its page or put back.
class ChangesView : public QDialog {
    Q_OBJECT

public:
    ChangesView(OptionPages& Pages, DefaultCopyRows& Defaults, QWidget* Parent);

    // Shows the view with the list as it stands now.
    void Open();
    void Refresh();
    // The change selected in the list; nullptr when a heading or nothing is.
    const RowChange* Selected() const;
    void GoToSelected();
    void PutBackSelected();

    struct Probe {
        QTreeWidget* List;
        QPushButton* GoTo;
        QPushButton* PutBack;
        QPushButton* Close;
    };
    Probe Inside() const { return {List, GoTo, PutBack, Close}; }

signals:
    // The window is to show this row of this page.
    void GoToRow(int Page, int Row);

private:
    void UpdateButtons();

    OptionPages& PageSet;
    DefaultCopyRows& CopyRows;
    std::vector<RowChange> Changes;
    QTreeWidget* List;
    QPushButton* GoTo;
    QPushButton* PutBack;
    QPushButton* Close;
};
