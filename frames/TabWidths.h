#pragma once

#include <QString>
#include <vector>

// Widths for tabs that want Hint each but have Space in all: whole when they fit, else each gives up
// an equal part, none below its Min. Hidden tabs have 0 for both.
std::vector<int> ShareTabWidths(const std::vector<int>& Hint, const std::vector<int>& Min, int Space);

// A caption shortened as far as a tab bar shortens it, with the ellipsis the painting puts in.
QString ShortestCaption(const QString& Text, Qt::TextElideMode Mode);
