/*
 * Loads the encoder's numbered text tables, for bit allocation and for the threshold of hearing,
 * and picks the allocation table that suits a frame header. Both readers open a file in the table
 * folder, split it into lines and parse these into a table. The helpers report unusable input as
 * an empty optional or false, and the readers turn that into an exception that names the file, so
 * a caller never gets a half-filled table.
 */
#include "codecs/layer2/table_files.h"

#include <algorithm>
#include <locale>
#include <optional>
#include <span>
#include <sstream>

#include "core/errors/encoder_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/media/mpeg_audio.h"
#include "core/util/ascii.h"
#include "storage/files/file_utilities.h"

namespace layer2 {
namespace {

constexpr char kTableFolder[] = "components/tables/";
constexpr int kAllocTables = 4;
constexpr int kAbsThrTables = 3;
constexpr int kWidestCodeWord = 16;

using Lines = std::vector<std::string>;

constexpr bool IsWithin(int value, int low, int high) { return value >= low && value <= high; }

/// Whether the line begins with a value for each of `fields`.
bool Scan(const std::string& line, auto&... fields) {
    std::istringstream words(line);
    // Fixes the decimal point as a dot, whatever locale the host program has set.
    words.imbue(std::locale::classic());
    // Reads the fields from left to right and is false once one fails. Text after the last field
    // is ignored, so a line may end in a remark.
    return static_cast<bool>((words >> ... >> fields));
}

Lines SplitLines(std::span<const std::uint8_t> bytes) {
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    Lines lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// A failed read becomes an empty result, which lets each caller raise the error code of its own
// kind of table.
std::optional<Lines> OpenTable(const FileSpec& file) {
    try {
        return SplitLines(GetBinaryFileData(file));
    } catch (const QK_X&) {
        DebugPrintf("OpenTable: could not find %s\n", file.FullPath().c_str());
        DebugPrintf("Check local directory './%s'\n", kTableFolder);
        return std::nullopt;
    }
}

[[noreturn]] void ThrowUnusable(std::int32_t code, const FileSpec& file) {
    QK_X::ThrowDVDErr(code, "The audio encoder's table " + file.FullPath() + " is missing or damaged.");
}

// A usable entry has 3 to 65535 steps, a code word of 1 to 16 bits, samples coded singly or in
// groups of kSamplesPerGroup, and a known quantisation class.
bool IsQuantiser(const AllocEntry& entry) {
    return IsWithin(entry.steps, 3, (1 << kWidestCodeWord) - 1) && IsWithin(entry.bits, 1, kWidestCodeWord) &&
           (entry.group == 1 || entry.group == kSamplesPerGroup) &&
           IsWithin(entry.quant, 0, kQuantisationClasses - 1);
}

// Can only be judged after the whole file is read, since a row's lines may come in any order.
// Entry 0 is skipped because code 0 holds no quantiser.
bool IsComplete(const AllocRow& row) {
    return IsWithin(row.field_bits, 1, kWidestAllocationField) &&
           std::ranges::all_of(std::span(row.entries).subspan(1, row.LargestCode()), IsQuantiser);
}

// A line holds subband, code, steps, bits, group and quant. Code 0 is special: its bits column
// gives the width of the subband's allocation field, so "0 0 0 4 0 0" sets 4 bits for subband 0.
// Its other columns must be present but are not used. If a code is given twice, the later line
// wins.
bool StoreAllocLine(const std::string& line, AllocTable& table) {
    int subband = 0, code = 0;
    AllocEntry entry;
    if (!Scan(line, subband, code, entry.steps, entry.bits, entry.group, entry.quant)) return false;
    if (!IsWithin(subband, 0, kSubbands - 1)) return false;

    AllocRow& row = table[subband];
    if (code == 0) {
        row.field_bits = entry.bits;
        return true;
    }
    if (!IsWithin(code, 1, std::ssize(row.entries) - 1) || !IsQuantiser(entry)) return false;
    row.entries[code] = entry;
    return true;
}

std::optional<AllocTable> ParseAllocTable(std::span<const std::string> lines) {
    int limit = 0;
    if (lines.empty() || !Scan(lines.front(), limit) || !IsWithin(limit, 1, kSubbands)) return std::nullopt;

    // Starts with room for all subbands, because lines may name one at or beyond the limit. Such
    // lines still have to be well formed, but their rows are dropped by the resize below.
    AllocTable table(kSubbands);
    for (const std::string& line : lines.subspan(1)) {
        if (!std::ranges::all_of(line, ascii::IsSpace) && !StoreAllocLine(line, table)) return std::nullopt;
    }
    table.resize(limit);
    if (!std::ranges::all_of(table, IsComplete)) return std::nullopt;
    return table;
}

// The first line has to read like "table 2", with the number that was asked for.
bool NamesTable(const Lines& lines, int number) {
    std::string word;
    int named = 0;
    return !lines.empty() && Scan(lines.front(), word, named) && word == "table" && named == number;
}

/// A line that is missing or holds no number repeats the value before it.
std::optional<AbsThrTable> ParseThresholds(std::span<const std::string> lines) {
    AbsThrTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        float value = 0;
        const bool given = i < lines.size() && Scan(lines[i], value);
        // The first value has none before it to repeat, so without it the table is refused.
        if (!given && i == 0) return std::nullopt;
        table[i] = given ? value : table[i - 1];
    }
    return table;
}

[[noreturn]] void ThrowNoThresholds(const FileSpec& file) {
    DebugPrintf("Please check %s table\n", file.LeafName().c_str());
    ThrowUnusable(msg::kMissingThresholdTableCode, file);
}

}  // namespace

FileSpec TableFolder() { return FileUtilities::LocateFile(kTableFolder); }

// Goes by the rate per channel. At 44100 Hz, 192 kbit/s is 96 each and gives table 1, 128 is 64
// each and gives 0, and 96 is 48 each and gives 2. Both indices in the header must lie within
// their rate tables, as they are used directly.
int PickAllocTable(const FrameHeader& header) {
    const std::uint32_t sample_rate = mpeg_audio::kSamplingRates[header.sampling_frequency_index];
    const int kbits_per_channel = mpeg_audio::kLayer2BitRates[header.bit_rate_index] / kChannels;

    // The standard groups free format with the highest rates.
    if (header.bit_rate_index == kFreeFormatIndex || kbits_per_channel >= 96)
        return sample_rate == 48000 ? 0 : 1;
    if (kbits_per_channel >= 56) return 0;
    return sample_rate == 32000 ? 3 : 2;
}

// A number out of range falls back to table 0, so 7 reads alloc_0. A file that cannot be opened
// and one that fails to parse end in the same error.
AllocTable ReadAllocTable(int number, const FileSpec& folder) {
    const FileSpec file =
        folder.Lookup("alloc_" + std::to_string(IsWithin(number, 0, kAllocTables - 1) ? number : 0));
    if (const std::optional<Lines> lines = OpenTable(file)) {
        if (std::optional<AllocTable> table = ParseAllocTable(*lines)) return std::move(*table);
    }
    DebugPrintf("Please check bit allocation table %s\n", file.LeafName().c_str());
    ThrowUnusable(msg::kBadAllocationTableCode, file);
}

AbsThrTable ReadAbsThrTable(int number, const FileSpec& folder) {
    const bool known = IsWithin(number, 0, kAbsThrTables - 1);
    if (!known) DebugPrintf("absthr table: Not valid table number\n");
    const FileSpec file = folder.Lookup("absthr_" + std::to_string(known ? number : 0));

    const std::optional<Lines> lines = OpenTable(file);
    if (!lines) ThrowNoThresholds(file);
    // Compares with the number requested, not the one opened. For a request of 5, absthr_0 is
    // read, but its first line would have to say 5 to be accepted.
    if (!NamesTable(*lines, number)) {
        DebugPrintf("error in absthr table %s", file.LeafName().c_str());
        ThrowUnusable(msg::kWrongThresholdTableCode, file);
    }
    const std::optional<AbsThrTable> table = ParseThresholds(std::span(*lines).subspan(1));
    if (!table) ThrowNoThresholds(file);
    return *table;
}

}  // namespace layer2
