#include "vcd/disc/pack_subheaders.h"

#include <algorithm>

namespace cd_image {
namespace {

// The submode bits of an MPEG sector, and its coding information.
constexpr std::uint8_t kRealTimeForm2 = 0x60;
constexpr std::uint8_t kVideo = 0x02;
constexpr std::uint8_t kAudio = 0x04;
constexpr std::uint8_t kEndOfRecord = 0x01;
constexpr std::uint8_t kEndOfFile = 0x80;
/// A play item's last sector also triggers.
constexpr std::uint8_t kTrigger = 0x10;
constexpr std::uint8_t kTrackCoding = 0x0F;
constexpr std::uint8_t kHeaderCoding = 0x1F;
constexpr std::uint8_t kItemCoding = 0x1F;
constexpr std::uint8_t kMPEG2ItemCoding = 0x3F;
constexpr std::uint8_t kSuperVideoCDCoding = 0x80;

constexpr std::uint8_t kPackStart = 0xBA;
constexpr std::uint8_t kSystemHeader = 0xBB;
constexpr std::uint8_t kFirstAudio = 0xC0;
constexpr std::uint8_t kFirstVideo = 0xE0;
constexpr std::uint8_t kLastVideo = 0xEF;
constexpr std::uint8_t kStillVideo = 0xE1;
constexpr std::uint8_t kHighResStill = 0xE2;
constexpr std::uint8_t kSequenceExtension = 0xB5;

// Start codes of a video elementary stream that may begin a picture's record, and the slices.
constexpr std::uint8_t kPicture = 0x00;
constexpr std::uint8_t kLastSlice = 0xAF;
constexpr std::uint8_t kSequenceHeader = 0xB3;
constexpr std::uint8_t kGroupOfPictures = 0xB8;

constexpr std::uint8_t kEndCode = 0xB9;
/// A Video CD's audio pack leaves its last 20 bytes zero.
constexpr std::size_t kAudioTail = 20;

constexpr std::size_t kMPEG1PackHeader = 12;
constexpr std::size_t kMPEG2PackHeader = 14;

bool IsStartCode(std::span<const std::uint8_t> bytes, std::size_t at) {
    return at + 4 <= bytes.size() && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1;
}

std::size_t Length16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::size_t{bytes[at]} << 8 | bytes[at + 1];
}

/// Where the payload of an MPEG-1 packet begins, after its stuffing, buffer field and time stamps.
std::size_t MPEG1PayloadStart(std::span<const std::uint8_t> pack, std::size_t at) {
    while (at < pack.size() && pack[at] == 0xFF) ++at;
    if (at < pack.size() && (pack[at] & 0xC0) == 0x40) at += 2;
    if (at >= pack.size()) return pack.size();
    switch (pack[at] >> 4) {
        case 0x2: return at + 5;
        case 0x3: return at + 10;
        default: return at + 1;
    }
}

}  // namespace

PackSubheaders::PackSubheaders(PackFileKind kind) : kind_(kind) {}

void PackSubheaders::Add(std::span<const std::uint8_t, cd_sectors::kForm2Data> sector) {
    const std::span<const std::uint8_t> pack(sector);
    const auto index = static_cast<std::uint32_t>(contents_.size());
    marks_.push_back(0);

    // A sector without a pack counts as the first video stream's.
    if (!IsStartCode(pack, 0) || pack[3] != kPackStart) {
        contents_.push_back(Content::Video);
        return;
    }
    const std::size_t header =
        kind_.super_video_cd ? kMPEG2PackHeader + (pack[kMPEG2PackHeader - 1] & 0x07) : kMPEG1PackHeader;
    if (!IsStartCode(pack, header)) {
        contents_.push_back(Content::Video);
        return;
    }
    const std::uint8_t code = pack[header + 3];
    if (code == kSystemHeader) {
        // A Video CD's header names the pack's own stream last; a Super Video CD's is the video's.
        const std::size_t end = std::min(pack.size(), header + 6 + Length16(pack, header + 4));
        const bool audio = !kind_.super_video_cd && end >= 3 && pack[end - 3] < kFirstVideo;
        contents_.push_back(audio ? Content::AudioHeader : Content::VideoHeader);
        return;
    }
    if (code < kFirstAudio || code > kLastVideo) {
        // Padding alone, where the track has nothing to carry, is the first video stream's; a stream's
        // closing pack of padding and the end code is an audio stream's when its 20 zero bytes follow.
        const bool audio = !kind_.super_video_cd && IsStartCode(pack, pack.size() - kAudioTail - 4) &&
                           pack[pack.size() - kAudioTail - 1] == kEndCode;
        contents_.push_back(audio ? Content::Audio : Content::Video);
        return;
    }

    contents_.push_back(code < kFirstVideo ? Content::Audio : Content::Video);
    if (code < kFirstVideo || (code != kStillVideo && code != kHighResStill && !kind_.segment_item)) return;
    const std::size_t end = std::min(pack.size(), header + 6 + Length16(pack, header + 4));
    const std::size_t start =
        kind_.super_video_cd ? header + 9 + pack[header + 8] : MPEG1PayloadStart(pack, header + 6);
    const std::span<const std::uint8_t> payload =
        start < end ? pack.subspan(start, end - start) : std::span<const std::uint8_t>();
    if (kind_.segment_item && !mpeg2_video_) {
        for (std::size_t at = 0; at + 4 <= payload.size(); ++at) {
            if (IsStartCode(payload, at) && payload[at + 3] == kSequenceExtension) mpeg2_video_ = true;
        }
    }
    if (code == kStillVideo || code == kHighResStill) {
        StillStream& still = stills_[code == kStillVideo ? 0 : 1];
        Scan(still, payload);
        still.ends.emplace_back(still.bytes, index);
    }
}

void PackSubheaders::Scan(StillStream& stream, std::span<const std::uint8_t> payload) {
    for (const std::uint8_t byte : payload) {
        stream.window = stream.window << 8 | byte;
        ++stream.bytes;
        if ((stream.window & 0xFFFFFF00) != 0x00000100) continue;
        if (byte != kPicture && byte <= kLastSlice) {
            stream.after_slice = true;
        } else if (byte == kPicture || byte == kSequenceHeader || byte == kGroupOfPictures) {
            // A picture's record runs to the first of these after its slices.
            if (stream.seen_unit && stream.after_slice) stream.boundaries.push_back(stream.bytes - 4);
            stream.seen_unit = true;
            stream.after_slice = false;
        }
    }
}

std::vector<cd_sectors::Subheader> PackSubheaders::Finish() {
    // Each picture of a still ends its record in the pack that holds its last byte.
    for (StillStream& still : stills_) {
        if (still.bytes == 0) continue;
        still.boundaries.push_back(still.bytes);
        for (const std::uint64_t boundary : still.boundaries) {
            const auto holder =
                std::ranges::find_if(still.ends, [&](const auto& end) { return end.first >= boundary; });
            if (boundary != 0 && holder != still.ends.end()) marks_[holder->second] |= kEndOfRecord;
        }
    }

    const bool item = kind_.segment_item;
    const cd_sectors::Subheader base =
        kind_.super_video_cd
            ? cd_sectors::Subheader{1, 1, 0, kSuperVideoCDCoding}
            : cd_sectors::Subheader{static_cast<std::uint8_t>(item ? 1 : kind_.track_file_number),
                                    static_cast<std::uint8_t>(item ? (mpeg2_video_ ? 3 : 2) : 1), 0,
                                    item ? (mpeg2_video_ ? kMPEG2ItemCoding : kItemCoding) : kTrackCoding};
    std::vector<cd_sectors::Subheader> subheaders(contents_.size(), base);
    for (std::size_t i = 0; i < contents_.size(); ++i) {
        cd_sectors::Subheader& subheader = subheaders[i];
        const Content content = contents_[i];
        const bool audio = content == Content::Audio || content == Content::AudioHeader;
        subheader.submode = static_cast<std::uint8_t>(kRealTimeForm2 | (audio ? kAudio : kVideo) | marks_[i]);
        if (content == Content::AudioHeader || content == Content::VideoHeader) {
            if (!kind_.super_video_cd) subheader.coding = kHeaderCoding;
            continue;
        }
        if (i + 1 == contents_.size())
            subheader.submode |= item ? static_cast<std::uint8_t>(kEndOfFile | kTrigger) : kEndOfFile;
    }
    return subheaders;
}

}  // namespace cd_image
