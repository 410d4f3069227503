/*
 * Creates the window's actions and registers them with it, leaving what they run to the window. It
 * has to run before the buttons are built, since these copy each action's caption and hint once.
 */
#include "app/MainActions.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace {

// "Load options file" with Ctrl+O gives "Load options file (Ctrl+O)", in the platform's own
// notation. The key is read back from the action, so the shortcut must be set before the hint.
QString WithShortcut(const QString& Hint, const QKeySequence& Key) {
    return Hint + " (" + Key.toString(QKeySequence::NativeText) + ")";
}

} // namespace

void MainActions::CreateActions(QWidget* Window) {
    aLoad = new QAction("&Load", Window);
    aLoad->setShortcut(QKeySequence::Open);
    aLoad->setToolTip(WithShortcut("Load options file", aLoad->shortcut()));
    aSave = new QAction("&Save", Window);
    aSave->setShortcut(QKeySequence::Save);
    aSave->setToolTip(WithShortcut("Save your changes", aSave->shortcut()));
    aRestore = new QAction("&Restore", Window);
    aRestore->setToolTip("Restore to the your original Corvala options file");
    HelpAction = new QAction("&Help", Window);
    HelpAction->setShortcut(Qt::Key_F1);
    HelpAction->setToolTip(WithShortcut("Displays the help file", HelpAction->shortcut()));
    ReloadAction = new QAction("Reload", Window);
    ReloadAction->setShortcut(Qt::Key_F5);
    FindAction = new QAction("Find", Window);
    FindAction->setShortcut(QKeySequence::Find);
    FindNextAction = new QAction("Find Next", Window);
    FindNextAction->setShortcut(Qt::Key_F3);
    FindPreviousAction = new QAction("Find Previous", Window);
    FindPreviousAction->setShortcut(Qt::SHIFT | Qt::Key_F3);
    UndoAction = new QAction("&Undo", Window);
    UndoAction->setShortcut(QKeySequence::Undo);
    RedoAction = new QAction("&Redo", Window);
    // Both key pairs redo, whichever of them the platform takes as its standard.
    RedoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    ChangesAction = new QAction("&Changes", Window);
    ChangesAction->setShortcut(Qt::CTRL | Qt::Key_D);
    ChangesAction->setToolTip(WithShortcut(
        "Lists the changes not saved and the differences from the default copy", ChangesAction->shortcut()));
    // Having the window as parent does not make a shortcut work; the action must also be added to
    // a widget. A new action with a shortcut belongs in this list.
    for (QAction* Action : {aLoad, aSave, aRestore, HelpAction, ReloadAction, FindAction, FindNextAction,
                            FindPreviousAction, UndoAction, RedoAction, ChangesAction})
        Window->addAction(Action);
}
