#pragma once

#include <cstdint>
#include <vector>

#include "core/tree/av_tree.h"
#include "dvd/plan/volume_plan.h"

namespace test {

struct SyntheticAudio {
    TrackType type = TrackType::AC3;
    std::uint32_t frame_size = 768;
    std::uint16_t pcm_channels = 2;
    std::uint16_t pcm_bits = 16;
};

SyntheticAudio SyntheticPCM(std::uint16_t channels, std::uint16_t bits);

/// A PAL VOB of open 12-frame GOPs, one to a VOBU.
struct SyntheticVOB {
    int gops = 20;
    int gops_per_cell = 1'000'000;
    double video_rate = 5e6;  ///< In bits per second.
    std::vector<SyntheticAudio> audio;
    std::uint32_t subpicture_size = 0;  ///< Of one unit a second; 0 for no subpictures.
    std::uint32_t divx_interval = 0;
    bool joined_to_previous = false;  ///< Seamlessly; this and the next hand the audio over 0.12 s early.
    bool joined_to_next = false;
};

/// A title domain to be filled with access units that come from no media.
class SyntheticVolume {
public:
    static constexpr Ticks kFrame = 2 * kPALFieldTicks;
    static constexpr Ticks kGOP = 12 * kFrame;

    CVOBSNode& VOBS() { return vobs_; }

    CBlockNode& AddBlock(BlockType type, const std::vector<SyntheticVOB>& vobs);
    CVNode& AddVOB(const SyntheticVOB& vob);

private:
    AVTree project_;
    CVolumePlan plan_{&project_};
    CVOBSNode& vobs_ = plan_.AppendVTS("titles").GetTitle().GetVOBS();
};

}  // namespace test
