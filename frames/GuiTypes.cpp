/*
 * Builds a row as unmodified: Stored starts equal to Checked.
 */
#include "frames/GuiTypes.h"

TOptionItem::TOptionItem(std::string Name, bool Checked, bool Nested)
    : Name(std::move(Name)), Checked(Checked), Nested(Nested), Stored(Checked) {}
