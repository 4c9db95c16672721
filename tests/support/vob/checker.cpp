/*
 * Turns the bytes of a VOB set into VOBs and gathers the faults found on the way in one list. The
 * packs are read first, then each VOB's streams are checked, then its navigation, which looks up
 * the packets and pictures that the earlier stages left in the streams. The Expect functions turn
 * the faults into test failures.
 */
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/vob/checks.h"

namespace test::vob {

bool Faults::Require(bool holds, std::size_t sector, const char* fault) {
    if (!holds) Add(sector, fault);
    return holds;
}

void Faults::RequireEqual(std::int64_t found, std::int64_t expected, std::size_t sector, const char* what) {
    if (found != expected)
        Add(sector, std::string(what) + " is " + std::to_string(found) + ", not " + std::to_string(expected));
}

void Faults::Add(std::size_t sector, const std::string& fault) {
    // Faults past the twentieth are dropped, so a full list means twenty or more.
    constexpr std::size_t kMostFaults = 20;
    if (list_.size() < kMostFaults) list_.push_back("sector " + std::to_string(sector) + ": " + fault);
}

std::uint64_t BitsAt(std::span<const std::uint8_t> bytes, std::size_t first, int count) {
    // For 9 bits from bit 38, `end` is 6, bytes 4 and 5 are gathered, and a shift by 48 - 38 - 9 =
    // 1 drops the bit after them. `count` has to stay below 64.
    const std::size_t end = (first + count + 7) / 8;
    std::uint64_t bits = 0;
    for (std::size_t i = first / 8; i < end; ++i) bits = bits << 8 | (i < bytes.size() ? bytes[i] : 0);
    return bits >> (8 * end - first - count) & ((std::uint64_t{1} << count) - 1);
}

const Packet& Stream::PacketHolding(std::size_t offset) const {
    // Ends are exclusive: with packets that end at 100 and 250, offset 100 lies in the second. An
    // offset past the last packet makes at() throw.
    return packets.at(std::ranges::upper_bound(packets, offset, {}, &Packet::end) - packets.begin());
}

VOBSet Check(std::span<const std::uint8_t> bytes) {
    VOBSet set;
    Faults faults(set.faults);
    set.vobs = ReadPacks(bytes, faults);
    for (auto& [vob_id, vob] : set.vobs) {
        for (auto& [id, stream] : vob.streams) CheckStream(id, stream, faults);
        CheckNavigation(vob, faults);
    }
    return set;
}

VOBSet ExpectSound(std::span<const std::uint8_t> bytes) {
    VOBSet set = Check(bytes);
    for (const std::string& fault : set.faults) ADD_FAILURE() << fault;
    return set;
}

std::map<std::string, VOBSet> ExpectSoundFolder(const std::string& video_ts) {
    constexpr std::size_t kPartDigit = 7;
    std::map<std::string, VOBSet> sets;
    for (const auto& file : std::filesystem::directory_iterator(video_ts)) {
        const std::string name = file.path().filename();
        const bool holds_titles = name.ends_with("_1.VOB");
        if (!holds_titles && !name.ends_with("_0.VOB") && name != "VIDEO_TS.VOB") continue;

        Bytes bytes = ReadFile(file.path());
        // VTS_01_1.VOB is joined with VTS_01_2.VOB and so on, up to the first part that is
        // missing, and checked as one run of sectors.
        for (std::string part = name; holds_titles;) {
            ++part[kPartDigit];
            if (!std::filesystem::exists(video_ts + "/" + part)) break;
            const Bytes more = ReadFile(video_ts + "/" + part);
            bytes.insert(bytes.end(), more.begin(), more.end());
        }
        SCOPED_TRACE(name);
        sets[name] = ExpectSound(bytes);
    }
    EXPECT_FALSE(sets.empty()) << "No VOB files in " << video_ts;
    return sets;
}

}  // namespace test::vob
