#pragma once

#include <cstdint>
#include <vector>

#include "core/media/frame_sizes.h"
#include "dvd/mux/time/time_code.h"
#include "dvd/plan/nav_node.h"
#include "dvd/plan/vobs_node.h"

/// What all VOBs of a domain agree on for one audio stream number.
struct DomainAudioAttributes {
    enum class Coding : std::uint32_t { LPCM, AC3, MPEG, NotRecorded, DTS };
    enum class SamplingRate : std::uint32_t { k44100 = 1, k48000, k96000 };

    Coding coding = Coding::NotRecorded;
    std::uint16_t quantization = 0;  ///< Bits per sample.
    SamplingRate sampling_rate = SamplingRate::k48000;
    std::uint16_t channels = 0;
};

/// The stream attributes of a domain, which its first video stream and its audio streams fix.
struct DomainInfo {
    VideoType VideoFormat = VideoType::NTSC;
    std::uint32_t AspectRatio = 1;
    std::uint16_t DisplayMode = 0;
    std::uint32_t CompressionType = 1;
    bool Line21Switch1 = false;
    bool Line21Switch2 = false;
    std::uint16_t HorizontalResolution = frame_size::kFullWidth;
    std::uint16_t VerticalResolution = frame_size::kNTSCHeight;
    std::vector<DomainAudioAttributes> AudioAttributes;  ///< By stream number.

    /// The streams whose attributes have been recorded.
    std::uint32_t CountAudioStreams() const;
    /// Throws unless the format is PAL or NTSC.
    Ticks GetFieldTicks() const;
};

/// The menus of the video manager or of a title set, or the titles of a title set.
class CVideoNode : public PlanNode<CDomainNode> {
public:
    using PlanNode::PlanNode;

    NavNode& GetNavNode() { return nav_; }
    const NavNode& GetNavNode() const { return nav_; }

    CVOBSNode& GetVOBS() { return vobs_; }
    const CVOBSNode& GetVOBS() const { return vobs_; }

    DomainInfo& GetInfo() { return info_; }
    const DomainInfo& GetInfo() const { return info_; }
    Ticks GetFieldTicks() const { return info_.GetFieldTicks(); }

private:
    NavNode nav_{*this};
    CVOBSNode vobs_{*this};
    DomainInfo info_;
};

std::ostream& operator<<(std::ostream& out, const CVideoNode& video);
