#pragma once

#include <QString>

// How a session talks to the user: the window answers with its message boxes, the command line tool on
// its terminal.
class FilePrompts {
public:
    virtual void Information(const QString& Text) = 0;
    // True only when the answer is Yes; DefaultYes tells which answer a plain Enter gives.
    virtual bool Question(const QString& Text, bool DefaultYes) = 0;
    // The first save made the default copy (Made says where); told with the window's way back to it, its
    // Restore, unless the caller has a way of its own.
    virtual void DefaultCopyMade(const QString& Made);

protected:
    ~FilePrompts() = default;
};
