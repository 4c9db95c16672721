#include "devices/commands/status_text.h"

#include <cstdio>

#include "devices/commands/status_words.h"

namespace block_device {
namespace {

constexpr int kAnyQualifier = -1;

struct SenseMeaning {
    std::uint8_t key;
    std::uint8_t asc;
    int ascq;
    const char* text;
};

// The conditions that a recorder's answers are judged by; the first row that fits gives the meaning.
constexpr SenseMeaning kSenseMeanings[] = {
    {2, 0x04, 0x01, "Logical unit not ready, becoming ready"},
    {2, 0x04, 0x04, "Logical unit not ready, format in progress"},
    {2, 0x04, 0x07, "Logical unit not ready, operation in progress"},
    {2, 0x04, 0x08, "Logical unit not ready, long write in progress"},
    {2, 0x04, kAnyQualifier, "Logical unit not ready"},
    {2, 0x06, kAnyQualifier, "No reference position found"},
    {2, 0x30, 0x00, "Incompatible medium installed"},
    {2, 0x30, 0x01, "Cannot read medium, unknown format"},
    {2, 0x30, 0x02, "Cannot read medium, incompatible format"},
    {2, 0x30, 0x03, "Cleaning cartridge installed"},
    {2, 0x3A, 0x01, "Medium not present, tray closed"},
    {2, 0x3A, 0x02, "Medium not present, tray open"},
    {2, 0x3A, kAnyQualifier, "Medium not present"},
    {3, 0x0C, 0x00, "Write error"},
    {3, 0x90, 0x92, "Medium error of the drive's own"},
    {5, 0x24, 0x00, "Invalid field in CDB"},
    {5, 0x30, 0x05, "Cannot write medium, incompatible format"},
    {6, 0x28, 0x00, "Not ready to ready change, medium may have changed"},
    {6, 0x29, kAnyQualifier, "Power on or reset"},
    {6, 0x57, kAnyQualifier, "Unable to recover table of contents"},
    {7, 0x27, kAnyQualifier, "Write protected"},
};

// The sense keys of SCSI, for a condition without a meaning of its own above.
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

constexpr std::int32_t kFirstSenseWord = 0x10000;
constexpr std::int32_t kLastSenseWord = 0xFFFFFF;

}  // namespace

std::string DescribeStatus(std::int32_t word) {
    if (word == 0) return {};
    for (const WordMeaning& meaning : kWordMeanings) {
        if (meaning.word == word) return meaning.text;
    }
    if (word < kFirstSenseWord || word > kLastSenseWord) return "Status " + std::to_string(word);

    const sense_triple sense = sense_triple::of(word);
    const char* text = kSenseKeys[sense.key & 0x0F];
    for (const SenseMeaning& meaning : kSenseMeanings) {
        if (meaning.key == sense.key && meaning.asc == sense.asc &&
            (meaning.ascq == kAnyQualifier || meaning.ascq == sense.ascq)) {
            text = meaning.text;
            break;
        }
    }
    char triple[32];
    std::snprintf(triple, sizeof triple, " (sense %X/%02X/%02X)", sense.key, sense.asc, sense.ascq);
    return text + std::string(triple);
}

}  // namespace block_device
