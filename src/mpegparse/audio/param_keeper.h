#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/errors/mpeg_status.h"

/// The fields of an audio frame header, any of which may be absent. `Field` ends in `kCount`.
template <typename Field>
class AC3_PARAM_KEEPER {
public:
    struct Lookup {
        std::uint32_t value = 0;
        std::int32_t status = 0;  ///< An `audio_status` when there is no value.
    };

    Lookup Get(Field field) const {
        if (IndexOf(field) >= values_.size()) return {0, audio_status::kOutOfRange};
        const auto& value = values_[IndexOf(field)];
        return value ? Lookup{*value, 0} : Lookup{0, audio_status::kFieldAbsent};
    }

    std::int32_t Set(Field field, std::uint32_t value) {
        if (IndexOf(field) >= values_.size()) return audio_status::kOutOfRange;
        values_[IndexOf(field)] = value;
        return 0;
    }

private:
    static constexpr std::size_t IndexOf(Field field) { return static_cast<std::size_t>(field); }

    std::array<std::optional<std::uint32_t>, static_cast<std::size_t>(Field::kCount)> values_;
};
