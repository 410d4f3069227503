/*
 * Turns the arguments into one action, with at most one file name or an error text, and supplies
 * the help and version texts. Parsing goes left to right and prints nothing; the caller acts on
 * the result.
 */
#include "app/CommandLine.h"

#ifndef CORVALA_VERSION
// Stands in when the build defines no version.
#define CORVALA_VERSION "unknown"
#endif

CommandLine ParseCommandLine(const std::vector<std::string>& Arguments) {
    CommandLine Line;
    bool OptionsEnded = false;
    for (const std::string& Argument : Arguments) {
        // After the first "--", even "-x" or "--help" is a file name.
        if (!OptionsEnded && Argument == "--") {
            OptionsEnded = true;
        } else if (!OptionsEnded && (Argument == "-h" || Argument == "--help")) {
            // Asking for help wins over anything else on the line.
            return {CommandLine::Action::Help, std::nullopt, {}};
        } else if (!OptionsEnded && (Argument == "-v" || Argument == "--version")) {
            // An earlier error stands; a later one still replaces Version.
            if (Line.What != CommandLine::Action::Fail)
                Line.What = CommandLine::Action::Version;
        } else if (!OptionsEnded && Argument.size() > 1 && Argument[0] == '-') {
            // A lone "-" does not get here and is taken as a file name. With several errors the
            // last one's text stands.
            Line.What = CommandLine::Action::Fail;
            Line.Error = "unknown option " + Argument;
        } else if (Argument.empty()) {
            Line.What = CommandLine::Action::Fail;
            Line.Error = "the file name is empty";
        } else if (Line.File) {
            Line.What = CommandLine::Action::Fail;
            Line.Error = "only one file can be opened";
        } else {
            Line.File = Argument;
        }
    }
    return Line;
}

std::string HelpText(const std::string& Program) {
    return "Usage: " + Program +
           " [FILE]\n"
           "Switches the options of the Corvala memory manager on and off in its options include file.\n"
           "\n"
           "  FILE           the options file to open, as Load opens it; it is remembered for the next "
           "start\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "\n"
           "The toolkit's own options, such as -style windows, are taken as well.\n";
}

std::string VersionText() {
    return std::string("Corvala Options ") + CORVALA_VERSION + "\n";
}
