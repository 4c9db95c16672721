#pragma once

#include "support/vob_checker.h"

namespace test::vob {

inline constexpr std::size_t kSector = 2048;
inline constexpr std::int64_t kSCRPerStamp = 300;

/// Collects faults, each with its sector.
class Faults {
public:
    explicit Faults(std::vector<std::string>& list) : list_(list) {}

    /// Answers `holds`.
    bool Require(bool holds, std::size_t sector, const char* fault);
    void RequireEqual(std::int64_t found, std::int64_t expected, std::size_t sector, const char* what);

private:
    void Add(std::size_t sector, const std::string& fault);

    std::vector<std::string>& list_;
};

/// `count` bits from bit `first` on, the highest first. Those past the end are 0.
std::uint64_t BitsAt(std::span<const std::uint8_t> bytes, std::size_t first, int count);

constexpr bool IsOfKind(int id, int first_id) {
    return (id & (first_id == kSubpicture ? ~0x1F : ~0x07)) == first_id;
}

// The stages, in order.
std::map<int, VOB> ReadPacks(std::span<const std::uint8_t> bytes, Faults& faults);
/// Finds the stream's units and their times, and plays them through the decoder's buffer.
void CheckStream(int id, Stream& stream, Faults& faults);
void CheckNavigation(const VOB& vob, Faults& faults);

}  // namespace test::vob
