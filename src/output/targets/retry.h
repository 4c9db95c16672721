#pragma once

#include <cstdint>

#include "core/errors/dided_message.h"

/// Thrown by a recorder's target when the user can fix the disc and try again: a message, a drive's status
/// word, or both. The build passes it to its host.
struct retry {
    const DidedMessage* message = nullptr;
    std::int32_t code = 0;
};
