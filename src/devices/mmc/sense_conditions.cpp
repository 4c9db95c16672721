/*
 * Names a sense triple (key, additional code, qualifier) by one ordered table. condition_of() and
 * is_on_its_way() go by the first row that fits, while is() tests the triple against the row of
 * the condition asked for, and text_of() takes the first fitting row that has a text. The order of
 * the rows is thus part of their meaning: a family placed before its members would hide them.
 */
#include "devices/mmc/sense_conditions.h"

#include <algorithm>
#include <iterator>

namespace block_device {
namespace {

// Lies outside 0x00-0xFF, so it cannot be mistaken for a qualifier from a drive; this is why
// `ascq` is an int.
constexpr int kAnyQualifier = -1;

// Key and additional code must match exactly, the qualifier only where the row names one. A
// condition needs to keep to one row, since is() looks at the first that carries its name.
struct sense_row {
    sense_condition condition;
    std::uint8_t key;
    std::uint8_t asc;
    int ascq;
    // Null for a condition that the code tells apart but that reads as the next row that fits.
    const char* text;
    // Not ready yet, but on its way there without help.
    bool on_its_way = false;
};

using enum sense_condition;

// A member comes before its family, so the first row that fits is the narrowest.
constexpr sense_row kRows[] = {
    {kNoAdditionalSense, sense_key::kNoSense, 0x00, kAnyQualifier, nullptr},
    {kNotReadyCauseNotReportable, sense_key::kNotReady, 0x04, 0x00, nullptr},
    {kBecomingReady, sense_key::kNotReady, 0x04, 0x01, "Logical unit not ready, becoming ready", true},
    {kFormatInProgress, sense_key::kNotReady, 0x04, 0x04, "Logical unit not ready, format in progress", true},
    {kRebuildInProgress, sense_key::kNotReady, 0x04, 0x05, nullptr, true},
    {kRecalculationInProgress, sense_key::kNotReady, 0x04, 0x06, nullptr, true},
    {kOperationInProgress, sense_key::kNotReady, 0x04, 0x07, "Logical unit not ready, operation in progress",
     true},
    {kLongWriteInProgress, sense_key::kNotReady, 0x04, 0x08, "Logical unit not ready, long write in progress",
     true},
    {kNotReady, sense_key::kNotReady, 0x04, kAnyQualifier, "Logical unit not ready"},
    {kNoReferencePosition, sense_key::kNotReady, 0x06, kAnyQualifier, "No reference position found"},
    {kIncompatibleMediumInstalled, sense_key::kNotReady, 0x30, 0x00, "Incompatible medium installed"},
    {kUnknownFormat, sense_key::kNotReady, 0x30, 0x01, "Cannot read medium, unknown format"},
    {kIncompatibleFormat, sense_key::kNotReady, 0x30, 0x02, "Cannot read medium, incompatible format"},
    {kCleaningCartridge, sense_key::kNotReady, 0x30, 0x03, "Cleaning cartridge installed"},
    {kIncompatibleMedium, sense_key::kNotReady, 0x30, kAnyQualifier, nullptr},
    {kMediumNotPresentTrayClosed, sense_key::kNotReady, 0x3A, 0x01, "Medium not present, tray closed"},
    {kMediumNotPresentTrayOpen, sense_key::kNotReady, 0x3A, 0x02, "Medium not present, tray open"},
    {kMediumNotPresent, sense_key::kNotReady, 0x3A, kAnyQualifier, "Medium not present"},
    {kWriteError, sense_key::kMediumError, 0x0C, 0x00, "Write error"},
    {kDriveMediumError, sense_key::kMediumError, 0x90, 0x92, "Medium error of the drive's own"},
    {kInvalidFieldInCdb, sense_key::kIllegalRequest, 0x24, 0x00, "Invalid field in CDB"},
    {kCannotWriteIncompatibleFormat, sense_key::kIllegalRequest, 0x30, 0x05,
     "Cannot write medium, incompatible format"},
    {kCannotWriteMedium, sense_key::kIllegalRequest, 0x30, kAnyQualifier, nullptr},
    {kMediumMayHaveChanged, sense_key::kUnitAttention, 0x28, 0x00,
     "Not ready to ready change, medium may have changed"},
    {kReadyChange, sense_key::kUnitAttention, 0x28, kAnyQualifier, nullptr},
    {kPowerOnOrReset, sense_key::kUnitAttention, 0x29, kAnyQualifier, "Power on or reset"},
    {kTocUnrecoverable, sense_key::kUnitAttention, 0x57, kAnyQualifier,
     "Unable to recover table of contents"},
    {kWriteProtected, sense_key::kDataProtect, 0x27, kAnyQualifier, "Write protected"},
};

constexpr bool fits(const sense_row& row, sense_triple sense) {
    return row.key == sense.key && row.asc == sense.asc &&
           (row.ascq == kAnyQualifier || row.ascq == sense.ascq);
}

const sense_row* first_fit(sense_triple sense) {
    // The triple 2/04/01 stops at kBecomingReady; 2/04/03 has no row of its own, passes the
    // members and stops at kNotReady.
    const auto* row = std::ranges::find_if(kRows, [&](const sense_row& each) { return fits(each, sense); });
    return row == std::end(kRows) ? nullptr : row;
}

}  // namespace

sense_condition condition_of(sense_triple sense) {
    const sense_row* row = first_fit(sense);
    return row ? row->condition : kUnnamed;
}

bool is(sense_triple sense, sense_condition condition) {
    // Looks for the condition's own row and not for the first fit: 2/3A/01 is
    // kMediumNotPresentTrayClosed and also kMediumNotPresent, though condition_of() names only the
    // former. kUnnamed has no row, so asking for it gives false.
    const auto* row = std::ranges::find(kRows, condition, &sense_row::condition);
    return row != std::end(kRows) && fits(*row, sense);
}

bool is(std::int32_t word, sense_condition condition) {
    // held_by() is asked first, so that a word without a sense triple is not taken apart as one.
    return sense_triple::held_by(word) && is(sense_triple::of(word), condition);
}

bool is_on_its_way(sense_triple sense) {
    const sense_row* row = first_fit(sense);
    // False for a triple without a row, and for one that reaches only the family row, such as
    // 2/04/02.
    return row && row->on_its_way;
}

const char* text_of(sense_triple sense) {
    // Rows without a text are passed over and do not end the search: 2/04/05 fits
    // kRebuildInProgress but gets the text of kNotReady. 2/30/04 fits only a row without a text
    // and gives null.
    const auto* row = std::ranges::find_if(
        kRows, [&](const sense_row& each) { return each.text != nullptr && fits(each, sense); });
    return row == std::end(kRows) ? nullptr : row->text;
}

}  // namespace block_device
