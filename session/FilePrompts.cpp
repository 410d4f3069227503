/*
 * Adds the restore hint to Made and shows both in one Information call.
 */
#include "session/FilePrompts.h"

void FilePrompts::DefaultCopyMade(const std::string& Made) {
    Information(
        Made +
        "\r\nUse the Restore Options setting to revert your Corvala options file back to this version");
}
