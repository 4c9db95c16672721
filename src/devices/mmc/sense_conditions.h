#pragma once

#include <cstdint>

#include "devices/commands/status_words.h"

// The conditions that a drive reports as sense data, named once: the recorder targets, the recording jobs and
// the status texts all judge an answer by this table.
namespace block_device {

/// The sense keys that the engine tests on their own.
namespace sense_key {
inline constexpr std::uint8_t kNoSense = 0x0;
inline constexpr std::uint8_t kNotReady = 0x2;
inline constexpr std::uint8_t kMediumError = 0x3;
inline constexpr std::uint8_t kIllegalRequest = 0x5;
inline constexpr std::uint8_t kUnitAttention = 0x6;
inline constexpr std::uint8_t kDataProtect = 0x7;
}  // namespace sense_key

/// A condition of the table. A family (`kNotReady`, `kMediumNotPresent`, ...) holds every qualifier of its
/// additional sense code; its members name one qualifier each.
enum class sense_condition : std::uint8_t {
    kUnnamed,
    kNoAdditionalSense,
    kNotReady,
    kNotReadyCauseNotReportable,
    kBecomingReady,
    kFormatInProgress,
    kRebuildInProgress,
    kRecalculationInProgress,
    kOperationInProgress,
    kLongWriteInProgress,
    kNoReferencePosition,
    kIncompatibleMedium,
    kIncompatibleMediumInstalled,
    kUnknownFormat,
    kIncompatibleFormat,
    kCleaningCartridge,
    kMediumNotPresent,
    kMediumNotPresentTrayClosed,
    kMediumNotPresentTrayOpen,
    kWriteError,
    kDriveMediumError,
    kInvalidFieldInCdb,
    kCannotWriteMedium,
    kCannotWriteIncompatibleFormat,
    kReadyChange,
    kMediumMayHaveChanged,
    kPowerOnOrReset,
    kTocUnrecoverable,
    kWriteProtected,
};

/// The first condition of the table that `sense` fits: a member before its family. `kUnnamed` if none.
sense_condition condition_of(sense_triple sense);

/// Whether `sense` is `condition`, or for a family one of its members.
bool is(sense_triple sense, sense_condition condition);

/// The same for a status word; false for a word that holds no sense triple (0, a transport's code).
bool is(std::int32_t word, sense_condition condition);

/// A drive that is not ready but on its way there: becoming ready, or busy with an operation that ends by
/// itself.
bool is_on_its_way(sense_triple sense);

/// The text of the condition that `sense` fits, or null where the table has none of its own.
const char* text_of(sense_triple sense);

}  // namespace block_device
