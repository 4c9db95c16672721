/*
 * Counts a domain's recorded audio streams, passing over slots still at their default
 * `NotRecorded`, and turns its video format into a field length, throwing for other formats.
 */
#include "dvd/plan/video_node.h"

#include <algorithm>

#include "core/errors/plan_messages.h"
#include "core/errors/qk_x.h"

std::uint32_t DomainInfo::CountAudioStreams() const {
    return static_cast<std::uint32_t>(std::ranges::count_if(AudioAttributes, [](const auto& stream) {
        return stream.coding != DomainAudioAttributes::Coding::NotRecorded;
    }));
}

Ticks DomainInfo::GetFieldTicks() const {
    if (VideoFormat == VideoType::PAL) return kPALFieldTicks;
    if (VideoFormat == VideoType::NTSC) return kNTSCFieldTicks;
    QK_X::Throw(msg::kVideoFormatNotOnDVD);
}
