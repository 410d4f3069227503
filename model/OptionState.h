#pragma once

#include <string_view>

class RawTextBuffer;

// Index of the option's own define line, or -1.
int FindDefineLine(const RawTextBuffer& Buffer, std::string_view Name, bool Nested);

bool IsOptionEnabled(const RawTextBuffer& Buffer, std::string_view Name, bool Nested);
void SetOptionState(RawTextBuffer& Buffer, std::string_view Name, bool Enabled, bool Nested);
