#pragma once

#include <string>

// The changes from Old to New as "diff -u" prints them, with three lines of context, the lines compared
// byte for byte; empty when they are the same. OldName and NewName head the "---" and "+++" lines.
std::string UnifiedDiff(const std::string& Old, const std::string& New, const std::string& OldName,
                        const std::string& NewName);
