#pragma once

#include <utility>

#include "core/errors/qk_x.h"

/// A refusal of an input for a value that every reader of it refuses alike, such as a field of its header
/// that none takes, so that no other reader is tried.
///
///     if (channels > kMostChannels) throw RefusedByEveryReader(QK_X(msg::kWavChannels, detail));
class RefusedByEveryReader : public QK_X {
public:
    explicit RefusedByEveryReader(QK_X error) : QK_X(std::move(error)) {}
};
