#pragma once

#include "model/OptionsManager.h"

#include <string>
#include <string_view>
#include <vector>

class RawTextBuffer;

// OptionDescriptionText and GetOptionDescription search by name: reference forms for the tests, which
// hold DescriptionAt over an index against them.

// The comment above the option's define line as text: braces and blanks stripped, a line ending
// with "." followed by CR LF and any other by a space. It ends at the comment's first line or at
// the next define line up, and is empty when the define line is not found.
std::string OptionDescriptionText(const RawTextBuffer& Buffer, std::string_view Name, bool Nested);

// The description above a define line found beforehand (-1: none).
std::string DescriptionAt(const RawTextBuffer& Buffer, int DefineLine, bool Nested);
// Text split at its CR LF breaks; nothing for an empty text.
void SplitDescription(const std::string& Text, std::vector<std::string>& Lines);

// Lines is replaced by the description, one entry per line.
void GetOptionDescription(const RawTextBuffer& Buffer, std::string_view Name, std::vector<std::string>& Lines,
                          bool Nested);

// Options becomes a copy of the group's option list, or empty when no such group is registered.
void GetGroupOptions(const TOptionsManager& Manager, std::string_view GroupName, TOptionList& Options);
