/*
 * Keeps one process-wide hook that can make chosen file steps fail.
 */
#include "platform/FileFaults.h"

#include <cerrno>
#include <utility>

namespace {

FileFaultHook Hook;

} // namespace

void SetFileFaultHook(FileFaultHook NewHook) {
    Hook = std::move(NewHook);
}

bool FaultAt(FileStep Step, const std::string& Path) {
    // Tested first, since calling an empty std::function throws.
    if (Hook && Hook(Step, Path)) {
        errno = EIO;
        return true;
    }
    return false;
}
