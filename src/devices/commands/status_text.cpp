/*
 * Turns a status word into text for a message, trying the most specific meaning first. Exact
 * transport codes come from a table, and words in the sense range are split into key, ASC and
 * ASCQ. A triple without a text of its own falls back to the name of its key, and a word that fits
 * neither form is shown as a number.
 */
#include "devices/commands/status_text.h"

#include <cstdio>

#include "devices/commands/status_words.h"
#include "devices/mmc/sense_conditions.h"

namespace block_device {
namespace {

// The sense keys of SCSI, for a condition without a text of its own.
constexpr const char* kSenseKeys[16] = {
    "No sense",       "Recovered error", "Not ready",      "Medium error",
    "Hardware error", "Illegal request", "Unit attention", "Data protect",
    "Blank check",    "Vendor specific", "Copy aborted",   "Aborted command",
    "Equal",          "Volume overflow", "Miscompare",     "Reserved",
};

struct WordMeaning {
    std::int32_t word;
    const char* text;
};

constexpr WordMeaning kWordMeanings[] = {
    {status::kNoAnswer, "No answer within the time-out"},
    {status::kTransferTooLarge, "The transfer is too large for the host adapter"},
    {status::kNotExecuted, "The recording back end does not execute commands"},
    {status::kIncorrectLength, "A block of the wrong length"},
    {status::kSenseFetchFailed, "The host adapter failed to fetch sense data"},
    {status::kHostTimeOut, "The host adapter timed out"},
    {status::kSelectionTimeOut, "Selection time-out: no device answered at the address"},
    {status::kRequestError, "The request failed"},
    {status::kDataOverrun, "Data overrun or underrun"},
    {status::kInvalidHostAdapter, "Invalid host adapter"},
    {status::kNoDevice, "No device at the address"},
};

}  // namespace

std::string DescribeStatus(std::int32_t word) {
    if (word == 0) return {};
    // The table is searched before the range test, so a code listed in it keeps its own text
    // whatever its value.
    for (const WordMeaning& meaning : kWordMeanings) {
        if (meaning.word == word) return meaning.text;
    }
    // For example, 0x030C00 lies in the range and splits into key 3, ASC 0x0C and ASCQ 0. A small
    // word such as 8, if the table lacks it, gives "Status 8".
    if (!sense_triple::held_by(word)) return "Status " + std::to_string(word);

    const sense_triple sense = sense_triple::of(word);
    const char* text = text_of(sense);
    // The key takes a whole byte of the word, so the mask keeps the index within the 16 names. A
    // key of 0x12 picks entry 2, while the triple still prints 12.
    if (!text) text = kSenseKeys[sense.key & 0x0F];
    // The longest result, " (sense FF/FF/FF)", needs 17 characters and the terminator, which fits.
    char triple[32];
    std::snprintf(triple, sizeof triple, " (sense %X/%02X/%02X)", sense.key, sense.asc, sense.ascq);
    return text + std::string(triple);
}

}  // namespace block_device
