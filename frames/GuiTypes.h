#pragma once

#include "model/OptionsManager.h"

#include <string>
#include <vector>

// What an option page needs from the window that holds the options file. Names are the file's bytes.
class IOptionsHost {
public:
    virtual bool IsOptionEnabled(const std::string& Name, bool Nested) const = 0;
    // Lines is replaced by the description, one entry per line.
    virtual void GetOptionDescription(const std::string& Name, std::vector<std::string>& Lines,
                                      bool Nested) const = 0;
    virtual void GetGroupOptions(const std::string& GroupName, TOptionList& Options) const = 0;
    virtual void SetOptionState(const std::string& Name, bool Enabled, bool Nested) = 0;
    // False for a row whose define line the file cannot have rewritten, whatever the state asked.
    virtual bool CanSetOptionState(const std::string& Name, bool Nested) const = 0;

protected:
    // A frame's reference to its host never owns it.
    ~IOptionsHost() = default;
};

// One row of an option page.
class TOptionItem {
public:
    TOptionItem(std::string Name, bool Checked, bool Nested);

    // True when the row differs from the file as last read or written.
    bool Modified() const { return Checked != Stored; }

    const std::string Name;
    bool Checked;
    const bool Nested;
    bool Stored; // the state the file holds
};
