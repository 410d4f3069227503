#pragma once

#include <exception>
#include <new>
#include <optional>
#include <string>

// Runs a handler and gives the message of what it raised, if it raised anything: the one place that
// decides how each kind of error is told, for the window's boxes and the tool's terminal alike.
template <typename Handler> std::optional<std::string> CaughtError(Handler&& Run) {
    try {
        Run();
    } catch (const std::bad_alloc&) {
        return "There is not enough memory to finish this action";
    } catch (const std::exception& E) {
        return E.what();
    } catch (...) {
        return "Unexpected error";
    }
    return std::nullopt;
}
