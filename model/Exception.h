#pragma once

#include <stdexcept>
#include <string>

// The one error type of the program: it carries the fixed message that the error box shows.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
};
