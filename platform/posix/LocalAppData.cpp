/*
 * Finds the user's configuration folder from the environment or, failing that, the user database;
 * the result is empty when neither names a home.
 */
#include "platform/LocalAppData.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

// As bytes: $XDG_CONFIG_HOME when it is absolute, else ~/.config.
std::string LocalAppDataFolder() {
    if (const char* Xdg = std::getenv("XDG_CONFIG_HOME"); Xdg && Xdg[0] == '/')
        return Xdg;
    std::string Home;
    // An empty HOME counts as unset; otherwise the result would be "/.config".
    if (const char* Variable = std::getenv("HOME"); Variable && Variable[0])
        Home = Variable;
    else if (const passwd* User = ::getpwuid(::geteuid()); User && User->pw_dir)
        Home = User->pw_dir;
    return Home.empty() ? std::string() : Home + "/.config";
}
