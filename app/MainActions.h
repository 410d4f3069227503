#pragma once

class QAction;
class QWidget;

// The window's actions with their captions, hints and shortcuts; the window binds what each one runs.
struct MainActions {
    // Every action is the window's, so that its shortcut works wherever the focus is inside it.
    void CreateActions(QWidget* Window);

    QAction* aLoad = nullptr;
    QAction* aSave = nullptr;
    QAction* aRestore = nullptr;
    QAction* HelpAction = nullptr;
    QAction* ReloadAction = nullptr;
    QAction* FindAction = nullptr;
    QAction* FindNextAction = nullptr;
    QAction* FindPreviousAction = nullptr;
    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;
    QAction* ChangesAction = nullptr;
};
