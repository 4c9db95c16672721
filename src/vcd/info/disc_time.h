#pragma once

#include <cstdint>

#include "storage/bsp/bsp_molecule.h"

/// A position or a length on a compact disc as minute, second and frame, each in binary-coded decimal.
/// A frame is one sector; 75 of them make a second.
struct MSF_BCD : BSPMolecule<MSF_BCD, 3> {
    static constexpr std::uint32_t kSectorsPerSecond = 75;
    static constexpr std::uint32_t kSecondsPerMinute = 60;

    BSPAtom<8> minute;
    BSPAtom<8> second;
    BSPAtom<8> frame;

    static MSF_BCD FromSectors(std::uint32_t sectors) {
        MSF_BCD time;
        time.minute.SetBCD(sectors / kSectorsPerSecond / kSecondsPerMinute);
        time.second.SetBCD(sectors / kSectorsPerSecond % kSecondsPerMinute);
        time.frame.SetBCD(sectors % kSectorsPerSecond);
        return time;
    }

    /// Whole seconds only, as INFO gives the start of the segment area.
    static MSF_BCD FromSectorsToTheSecond(std::uint32_t sectors) {
        MSF_BCD time = FromSectors(sectors);
        time.frame = 0;
        return time;
    }
};
