// What the window costs at the least: a plain dialog with the same widgets and fixed content, no file.
#include "ShownSignal.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    QDialog Dialog;
    Dialog.setWindowTitle("Corvala Options");
    Dialog.resize(626, 366);
    auto* Label = new QLabel("Corvala &Option File:", &Dialog);
    Label->setGeometry(8, 11, 100, 16);
    auto* Path = new QLineEdit("/home/user/CorvalaOptions.inc", &Dialog);
    Path->setEnabled(false);
    Path->setGeometry(115, 8, 422, 21);
    (new QPushButton("&Load", &Dialog))->setGeometry(543, 7, 75, 25);
    auto* Pages = new QTabWidget(&Dialog);
    Pages->setGeometry(8, 37, 610, 290);
    Pages->addTab(new QPlainTextEdit, "CorvalaOptions.inc");
    // The hidden page keeps index 0, so the group pages begin at 1 and setCurrentIndex(1) below
    // selects "Miscellaneous".
    Pages->setTabVisible(0, false);
    for (const char* Group : {"Miscellaneous", "Debugging", "Memory Leak Reporting", "Instruction Set",
                              "Memory Manager Sharing"}) {
        // Made without a parent: addTab further down hands the sheet to the tab widget, which then
        // owns it along with everything laid out in it.
        auto* Sheet = new QWidget;
        auto* Layout = new QHBoxLayout(Sheet);
        auto* Splitter = new QSplitter(Sheet);
        Layout->addWidget(Splitter);
        // Being created with the splitter as parent is what puts a widget into it, in order of
        // creation: the list first, the text second. Swapping the two would swap the panes.
        auto* List = new QListWidget(Splitter);
        for (int Row = 0; Row < 16; ++Row) {
            auto* Item = new QListWidgetItem(QString("%1Option%2").arg(Group).arg(Row), List);
            // The remainder is 0 for rows 0, 3, 6, 9, 12 and 15, so six of the 16 rows are checked
            // and ten are not.
            Item->setCheckState(Row % 3 ? Qt::Unchecked : Qt::Checked);
        }
        List->setCurrentRow(0);
        new QPlainTextEdit("Keep the allocator's bookkeeping in a separate block so that it never shares a "
                           "cache line with user data.",
                           Splitter);
        Pages->addTab(Sheet, Group);
    }
    Pages->setCurrentIndex(1);
    (new QPushButton("&Help", &Dialog))->setGeometry(8, 333, 75, 25);
    (new QPushButton("&Restore", &Dialog))->setGeometry(89, 333, 75, 25);
    auto* Save = new QPushButton("&Save", &Dialog);
    Save->setGeometry(462, 333, 75, 25);
    Save->setDefault(true);
    (new QPushButton("Close", &Dialog))->setGeometry(543, 333, 75, 25);
    // Built before show(), so that it already exists when the dialog gets its first events.
    ShownSignal Shown(&Dialog);
    Dialog.show();
    return QApplication::exec();
}
