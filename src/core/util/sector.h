#pragma once

#include <concepts>
#include <cstdint>

#include "core/util/arithmetic.h"

/// The user data of one DVD or CD-ROM sector, which is also one pack of a DVD program stream.
inline constexpr int kSectorSize = 2048;

/// A sector behind the 6 bytes of copyright management information that a master may carry for it.
inline constexpr int kSectorSizeWithHeader = kSectorSize + 6;

/// The figures of a CD's sectors, as ECMA-130 and the XA extension of CD-ROM define them.
namespace cd {

/// A sector with its synchronisation, headers and error detection and correction.
inline constexpr int kRawSectorSize = 2352;
/// A raw sector with the 96 bytes of its subchannel, as a recorder's raw transfers carry it.
inline constexpr int kRawSectorWithSubchannelSize = kRawSectorSize + 96;
/// The user data of a Mode 1 or Mode 2 Form 1 sector.
inline constexpr int kForm1DataSize = kSectorSize;
/// The user data of a Mode 2 Form 2 sector, which has error detection alone.
inline constexpr int kForm2DataSize = 2324;
/// The subheader twice, Form 2's data and its error detection: what follows a Mode 2 sector's header.
inline constexpr int kForm2UnitSize = 2336;
/// A CD's sectors are its frames of time: 75 of them play in a second.
inline constexpr std::uint32_t kSectorsPerSecond = 75;
inline constexpr std::uint32_t kSecondsPerMinute = 60;
/// The two seconds before a track, and before the first sector of the program area.
inline constexpr std::uint32_t kPregapSectors = 2 * kSectorsPerSecond;
/// The latest start of an 80-minute CD-R's lead-out, 79:59:74, which is what a full such disc holds: its
/// sectors from 00:00:00, the first pregap among them.
inline constexpr std::uint32_t kEightyMinuteLeadOut = 80 * kSecondsPerMinute * kSectorsPerSecond - 1;

/// The last place that a CD's addresses can state, 99:59:74, their minute being two decimal digits: the
/// latest start of any CD's lead-out, past which a sector's header would wrap to 00:00:00.
inline constexpr std::uint32_t kLastAddress = 100 * kSecondsPerMinute * kSectorsPerSecond - 1;

/// A place or a length on a CD as minute, second and frame, a frame being one sector.
struct Msf {
    std::uint32_t minute = 0;
    std::uint32_t second = 0;
    std::uint32_t frame = 0;

    static constexpr Msf Of(std::uint32_t sectors) {
        const std::uint32_t seconds = sectors / kSectorsPerSecond;
        return {seconds / kSecondsPerMinute, seconds % kSecondsPerMinute, sectors % kSectorsPerSecond};
    }
    constexpr std::uint32_t Sectors() const {
        return (minute * kSecondsPerMinute + second) * kSectorsPerSecond + frame;
    }
};

}  // namespace cd

/// How many sectors it takes to hold `bytes`.
template <std::integral T>
constexpr T SectorsFor(T bytes) {
    return DivideRoundingUp<T>(bytes, kSectorSize);
}
