#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string_view>

namespace fuzz {

using Input = std::span<const std::uint8_t>;

/// What each target defines. An exception that leaves it is a finding.
void Run(Input input);

/// Runs an operation that is free to refuse its input, and tells whether it did not.
bool Attempt(auto operation) {
    try {
        operation();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

/// Drops the status or answer of a call that is free to refuse damaged input. A refusal is no finding: a
/// target asks only that each call returns, and holds what it gives to its promises where it says it
/// succeeded.
template <typename Answer>
void MayRefuse(const Answer& /*answer*/) {}

/// Makes a finding of a promise that the engine has broken.
void Require(bool holds, const char* promise);

inline std::string_view AsText(Input input) {
    return {reinterpret_cast<const char*>(input.data()), input.size()};
}

}  // namespace fuzz
