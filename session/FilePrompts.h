#pragma once

#include <string>

// How a session talks to the user: the window answers with its message boxes, the command line tool on
// its terminal. Every text is UTF-8.
class FilePrompts {
public:
    virtual void Information(const std::string& Text) = 0;
    // True only when the answer is Yes; DefaultYes tells which answer a plain Enter gives.
    virtual bool Question(const std::string& Text, bool DefaultYes) = 0;
    // The first save made the default copy (Made says where); told with the window's way back to it, its
    // Restore, unless the caller has a way of its own.
    virtual void DefaultCopyMade(const std::string& Made);

protected:
    ~FilePrompts() = default;
};
