/*
 * Translates what the plan found in a domain's media, together with what the author declared, into
 * the coded stream attributes of menus and titles. The two public builders share the helpers for
 * video and for a single audio stream, then set the fields in which menus and titles differ.
 * Coding, channels and resolution come from the media; language, display mode and the subpicture
 * count come from the declaration. Entries for which there is nothing to say keep the values they
 * were constructed with.
 */
#include "dvd/navigation/info/attribute_builders.h"

#include <algorithm>

#include "core/errors/ifo_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/ifo/attribute_codes.h"
#include "dvd/plan/video_node.h"
#include "model/project/dvdstructures/stream_attributes.h"

namespace {

using Coding = DomainAudioAttributes::Coding;

enum AudioCodingMode : std::uint32_t { kAC3Mode = 0, kMPEG1Mode = 2, kLPCMMode = 4, kDTSMode = 6 };

// What the quantization field says of AC-3 and DTS: they carry their own dynamic range control.
constexpr std::uint32_t kBuiltInRangeControl = 3;
// Also written for any sampling rate other than 96 kHz.
constexpr std::uint32_t k48kHzCode = 0;
constexpr std::uint32_t k96kHzCode = 1;

/// The fields that the video of menus and of titles have in common.
void DescribeVideo(auto& video, const CVideoNode& domain, const VideoAttributeEditor& declared,
                   AssetComplianceLevel compliance) {
    // Leaves out the aspect ratio, which each builder codes by its own rule, and the film mode,
    // which only the title builder sets.
    const DomainInfo& info = domain.GetInfo();
    const auto format = static_cast<std::uint32_t>(info.VideoFormat);
    video.compression_mode = VideoCompressionModeCode(info.CompressionType);
    video.tv_system = TVSystemCode(format);
    video.display_mode = DisplayModeCode(info.CompressionType, info.AspectRatio, declared.GetDisplayMode());
    video.captions_in_field1 = domain.GetVOBS().GetSegmentFlag(1);
    video.captions_in_field2 = domain.GetVOBS().GetSegmentFlag(2);
    video.picture_resolution =
        PictureResolutionCode(info.HorizontalResolution, info.VerticalResolution, format, compliance);
    // A declared letterbox counts only where the aspect ratio allows one; with any other ratio the
    // declaration is dropped.
    video.letterboxed = CanBeLetterboxed(info.AspectRatio) && declared.GetSourceLetterboxed() != 0;
}

// Whatever is not LPCM, MPEG or DTS falls to AC-3, Coding::NotRecorded included, which is why the
// title loop skips such streams before it gets here.
AudioCodingMode CodingModeOf(Coding coding) {
    switch (coding) {
        case Coding::LPCM: return kLPCMMode;
        case Coding::MPEG: return kMPEG1Mode;
        case Coding::DTS: return kDTSMode;
        default: return kAC3Mode;
    }
}

// Only LPCM has a real sample size to code. MPEG gets 0, and AC-3 and DTS get
// kBuiltInRangeControl.
std::uint32_t QuantizationOf(const DomainAudioAttributes& stream) {
    if (stream.coding == Coding::LPCM) return LPCMQuantizationCode(stream.quantization);
    return stream.coding == Coding::MPEG ? 0 : kBuiltInRangeControl;
}

void DescribeAudio(auto& audio, const DomainAudioAttributes& stream) {
    audio.coding_mode = CodingModeOf(stream.coding);
    audio.quantization = QuantizationOf(stream);
    audio.sampling_frequency =
        stream.sampling_rate == DomainAudioAttributes::SamplingRate::k96000 ? k96kHzCode : k48kHzCode;
    // The field holds one less than the count, so 6 channels give 5. The subtraction is unsigned:
    // without the lower bound of 1, a count of 0 would wrap round to a huge number instead of
    // giving 0.
    audio.channels_minus_one = std::max<std::uint32_t>(stream.channels, 1) - 1;
}

// The declaration may list fewer streams than the media holds. A stream past its end keeps its
// language fields untouched.
void DescribeLanguage(auto& stream, const AudioSPUAttributeEditor& declared, std::uint32_t index) {
    if (index >= declared.GetStreamAttributeArray().Size()) return;

    const StreamLanguage language = declared.GetStreamAttributes(index);
    stream.type = language.type;
    stream.specific_code = language.specific_code;
    stream.specific_code_extension = language.specific_code_extension;
}

void DescribeTitleAudio(TitleStreamAttributes& attributes, const DomainInfo& info,
                        const AudioSPUAttributeEditor& declared) {
    // Bounds the loop by both the streams found and the slots of the table, so neither array is
    // read or written past its end.
    const std::size_t positions = std::min(info.AudioAttributes.size(), attributes.audio.size());
    for (std::uint32_t index = 0; index < positions; ++index) {
        // A stream keeps its position even when an earlier one is missing. With streams 0 and 2
        // recorded and 1 not, entry 1 stays as constructed and the count goes from 1 to 3.
        // Unrecorded streams at the end are not counted.
        if (info.AudioAttributes[index].coding == Coding::NotRecorded) continue;

        VTS_AST_ATR& audio = attributes.audio[index];
        DescribeAudio(audio, info.AudioAttributes[index]);
        DescribeLanguage(audio, declared, index);
        audio.application_mode = declared.GetApplicationMode();
        // A player ignores what lies past the count, so the count takes in any gap.
        attributes.audio_count = index + 1;
    }
}

void DescribeTitleSubpictures(TitleStreamAttributes& attributes, const AudioSPUAttributeEditor& declared) {
    // Unlike audio, the count is the declared one and not what the media holds, cut to the slots
    // of the table. The loop below relies on that cut.
    attributes.subpicture_count =
        std::min<std::uint32_t>(declared.GetStreamCount(), attributes.subpicture.size());
    for (std::uint32_t index = 0; index < attributes.subpicture_count; ++index) {
        DescribeLanguage(attributes.subpicture[index], declared, index);
    }
}

}  // namespace

MenuStreamAttributes BuildMenuAttributes(const CVideoNode& menus, const StreamAttributesEditor& declared) {
    const DomainInfo& info = menus.GetInfo();
    // Comes before the format is cast to a number and used to look up the codes for the TV system
    // and the resolution.
    if (info.VideoFormat == VideoType::None) QK_X::Throw(msg::kUnsupportedMenuVideoFormat);

    MenuStreamAttributes attributes;
    // Menus are held to the strict level whatever the project allows its titles, so this builder
    // takes no level from its caller.
    DescribeVideo(attributes.video, menus, declared.GetVideo(), AssetComplianceLevel::Strict);
    attributes.video.aspect_ratio = MenuAspectRatioCode(info.AspectRatio);

    attributes.audio_count = info.CountAudioStreams();
    if (attributes.audio_count > 0) {
        // The menu record describes a single audio stream, so the first one stands for the domain.
        // It is read only once the count shows that there is one.
        const DomainAudioAttributes& stream = info.AudioAttributes.front();
        DescribeAudio(attributes.audio, stream);
        // DescribeAudio has just set kBuiltInRangeControl for DTS. A menu takes 0 there, while a
        // title keeps the value.
        if (stream.coding == Coding::DTS) attributes.audio.quantization = 0;
    }
    // A menu's tracks of several decoding types all show its one subpicture stream.
    attributes.subpicture_count = std::min<std::uint32_t>(declared.GetSubpicture().GetStreamCount(), 1);
    return attributes;
}

TitleStreamAttributes BuildTitleAttributes(const CVideoNode& titles, const StreamAttributesEditor& declared,
                                           AssetComplianceLevel compliance) {
    const DomainInfo& info = titles.GetInfo();
    const VideoAttributeEditor video = declared.GetVideo();

    TitleStreamAttributes attributes;
    DescribeVideo(attributes.video, titles, video, compliance);
    attributes.video.aspect_ratio = VideoAspectRatioCode(info.AspectRatio, compliance);
    // The flag is written for PAL alone; a film camera mode declared for NTSC video has no effect.
    attributes.video.film_mode = info.VideoFormat == VideoType::PAL && video.GetFilmCameraMode() != 0;
    DescribeTitleAudio(attributes, info, declared.GetAudio());
    DescribeTitleSubpictures(attributes, declared.GetSubpicture());
    return attributes;
}
