/*
 * Mounts the small disk first, then runs the tests under one QApplication, and takes the disk down
 * once that is gone. A failed step leaves the folder empty and a reason in SmallDiskRefusal, which
 * tests read to skip themselves.
 */
#include "faults/SmallDisk.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

std::string SmallDiskFolder;
std::string SmallDiskRefusal = "not tried";

// A 64 KiB tmpfs in a mount namespace of this process alone, made before any thread starts.
static void MountSmallDisk() {
    if (::unshare(CLONE_NEWNS) != 0) {
        SmallDiskRefusal = "no private mount namespace here";
        return;
    }
    // A new namespace can still share mount events with the old one; without this the tmpfs could
    // appear outside the process.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        SmallDiskRefusal = "mounts cannot be made private";
        return;
    }
    char Pattern[] = "/tmp/corvala-small-XXXXXX";
    if (!::mkdtemp(Pattern)) {
        SmallDiskRefusal = "no temporary folder";
        return;
    }
    if (::mount("tmpfs", Pattern, "tmpfs", 0, "size=64k") != 0) {
        ::rmdir(Pattern);
        SmallDiskRefusal = "tmpfs cannot be mounted";
        return;
    }
    SmallDiskFolder = Pattern;
}

int main(int argc, char** argv) {
    MountSmallDisk();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int Result = 0;
    {
        // Qt takes its own arguments out of argv before GoogleTest reads the rest.
        QApplication Application(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        Result = RUN_ALL_TESTS();
    }
    if (!SmallDiskFolder.empty()) {
        ::umount(SmallDiskFolder.c_str());
        ::rmdir(SmallDiskFolder.c_str());
    }
    return Result;
}
