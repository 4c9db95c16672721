// The facts of a file: the cached record, its duration, and the stream descriptions import keeps.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/refused_by_every_reader.h"
#include "core/errors/refused_header_field.h"
#include "core/util/timecode/timecode_mode.h"
#include "core/util/timecode/timecode_util.h"
#include "decoders/factory/decoder_factory.h"
#include "decoders/front/kept_descriptions.h"
#include "decoders/riff/riff_scanner.h"
#include "decoders/still/still_files.h"
#include "decoders/still/webp_canvas.h"
#include "decoders/still/win_image_decoder.h"
#include "decoders/win_decoders.h"
#include "model/streams/session/source_marker_array.h"
#include "model/streams/session/source_timecode_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "platform/media/byte_window.h"
#include "platform/media/container_damage.h"
#include "platform/media/demuxer.h"
#include "platform/media/file_type_box.h"
#include "platform/media/media_input.h"
#include "platform/media/sound_fields.h"
#include "platform/media/still_facts.h"
#include "platform/media/still_header_reader.h"
#include "platform/media/still_picture.h"
#include "sessions/source_media_importer.h"
#include "storage/files/file_spec.h"

namespace {

struct SourceTimecode {
    TimecodeMode mode = TC_GLOBAL;
    double offset = 0.0;
    double time = 0.0;
};

struct SourceMarker {
    double time = 0.0;
    std::string type;
};

/// What the RIFF chunks of an AVI add to every stream of it.
struct RiffFacts {
    std::vector<SourceTimecode> timecodes;
    std::vector<SourceMarker> markers;
    std::string creator;
    std::uint32_t aspectNumerator = 1;
    std::uint32_t aspectDenominator = 1;
    bool aspectKnown = false;
};

/// An AVI or WAVE file; a movie with sound has the bits 0x30000.
bool IsRiffKind(MediaKindCode kind) {
    const auto k = static_cast<std::uint32_t>(kind);
    return k == 0x10001 || k == 0x20001 || k == 0x30001;
}

TimecodeMode TimecodeModeFor(double rate, bool drop) {
    if (rate >= 29.99) return drop ? TC_30_DF : TC_30_NDF;
    if (rate >= 28.5) return drop ? TC_2997_DF : TC_2997_NDF;
    if (rate >= 24.5) return TC_PAL;
    return TC_24;
}

RiffFacts ReadRiffFacts(const FileSpec& file, const MediaInfo& record) {
    RiffFacts facts;
    std::unique_ptr<RIFFScanner> scanner = MakeRIFFScanner(file);
    if (!scanner) return facts;
    std::string text;
    double offset = 0.0;
    if (scanner->GetFirstTimecode(text, offset) && !record.video.empty()) {
        const double rate = record.video.front().frameRate;
        if (rate > 23.5 && rate < 30.5) {
            do {
                const bool drop = text.find(';') != std::string::npos;
                facts.timecodes.push_back({TimecodeModeFor(rate, drop), offset,
                                           UTimecodeUtil::StringToTimecode(text, rate >= 28.5, drop, false)});
            } while (scanner->GetNextTimecode(text, offset));
        }
    }
    double time = 0.0;
    std::string type;
    for (bool more = scanner->GetFirstMarker(time, type); more; more = scanner->GetNextMarker(time, type)) {
        facts.markers.push_back({time, type});
    }
    scanner->GetCreatorAtom(facts.creator);
    facts.aspectKnown = scanner->GetPixelAspectRatio(facts.aspectNumerator, facts.aspectDenominator) &&
                        facts.aspectDenominator != 0;
    return facts;
}

Stream::eStreamFileType FileTypeFor(MediaKindCode kind) {
    const auto k = static_cast<std::uint32_t>(kind);
    const std::uint32_t low = k & 0x1FFFF;
    std::uint32_t type = 2;
    if (low == 0x1000B || (k & 0x2FFFF) == 0x20006) {
        type = 3;
    } else if (low == 0x10001) {
        type = 4;
    } else if (low == 0x10002) {
        type = 5;
    } else if (low >= 0x10003 && low <= 0x10009 && (k >> 16) == 0x3) {
        type = low == 0x10008 ? 7 : 6;
    }
    return static_cast<Stream::eStreamFileType>(type);
}

Stream::eStreamClassType AudioClassFor(MediaKindCode kind) {
    switch (kind) {
        case MediaKindCode::WAVE: return Stream::eStreamClassAudioWAV;
        case MediaKindCode::PCM: return Stream::eStreamClassAudioPCM;
        case MediaKindCode::MPEG1Audio:
        case MediaKindCode::MPEG2Audio: return Stream::eStreamClassAudioMPEG;
        case MediaKindCode::AC3: return Stream::eStreamClassAudioAC3;
        default: return Stream::eStreamClassAudio;
    }
}

Stream::eStreamClassType StillClassFor(MediaKindCode kind) {
    const auto k = static_cast<std::uint32_t>(kind);
    if (k >= 0x40001 && k <= 0x40008) return static_cast<Stream::eStreamClassType>(k - 0x40000 + 0x20000);
    return Stream::eStreamClassStill;
}

eAspectRatioType AspectFor(std::uint32_t numerator, std::uint32_t denominator) {
    const std::uint64_t v = std::uint64_t{numerator} * 1000 / denominator;
    if (v == 1200 || v == 1422) return eAspectRatioType::Wide;
    if (v == 1000) return eAspectRatioType::Square;
    return eAspectRatioType::Standard;
}

void CopyTimecodes(const Stream::StreamInfoEditor& info, const RiffFacts& facts) {
    for (const SourceTimecode& timecode : facts.timecodes) {
        const Stream::SourceTimecodeEditor entry = info.GetSourceTimecodes().Append();
        entry.SetTCMode(timecode.mode);
        entry.SetStreamOffset(timecode.offset);
        entry.SetTCTime(timecode.time);
    }
}

void CopyRiffFacts(const Stream::StreamInfoEditor& info, const RiffFacts& facts) {
    CopyTimecodes(info, facts);
    for (const SourceMarker& marker : facts.markers) {
        const auto entry = info.GetSourceMarkers().Append();
        entry.SetTime(marker.time);
        entry.SetMarkerType(marker.type);
    }
    if (!facts.creator.empty()) info.SetCreatorAtom(facts.creator);
}

std::string PathOf(const FileSpec& file) { return file.Valid() ? file.FullPath() : std::string(); }

using platform::media::IsDamage;

// Photos of HEIF carry an image brand among those of their file type box (ISO/IEC 23008-12, annex B).
constexpr std::string_view kHeifBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};

bool IsHeif(std::span<const std::uint8_t> head) { return platform::media::NamesBrand(head, kHeifBrands); }

/// Whether the container holds video that plays, rather than a cover picture.
bool HoldsVideo(const platform::media::Demuxer& demuxer) {
    return std::ranges::any_of(demuxer.Streams(), [](const platform::media::StreamFacts& stream) {
        return stream.kind == platform::media::StreamKind::Video && !stream.attached_picture;
    });
}

/// A sound stream that no decoder of the engine takes for what its header gives.
std::optional<platform::media::HeaderFieldFault> SoundFault(const platform::media::Demuxer& demuxer) {
    for (const platform::media::StreamFacts& stream : demuxer.Streams()) {
        if (auto fault = platform::media::SoundFieldFault(demuxer.Container().name, stream)) return fault;
    }
    return std::nullopt;
}

/// Why no decoder takes a file: it is a photo of a format that none reads, its container is damaged, it
/// holds video that no decoder reads, or nothing else that one reads.
[[noreturn]] void ThrowWhyNotLoaded(const std::string& path) {
    auto opened = platform::media::OpenMediaFile(path);
    if (opened.error == 0 && opened.value) {
        // A picture whose header no demuxer takes is named by what its header gives, as one that opens is.
        if (platform::media::still::HeaderReader reader(*opened.value);
            platform::media::still::FormatOf(reader, path))
            StillFiles::ThrowIfDamaged(path);
        std::array<std::uint8_t, platform::media::kFileTypeHead> head{};
        const platform::Result<std::size_t> read = opened.value->ReadAt(0, head);
        if (read.error == 0 && IsHeif(std::span(head).first(read.value))) QK_X::Throw(msg::kHeifNotRead);
        if (auto fault = platform::media::FindContainerDamage(*opened.value))
            throw RefusedHeaderField(QK_X(msg::kDamagedMedia), *fault);
        const platform::media::Demuxer::Opened demuxer = platform::media::Demuxer::Open(
            std::shared_ptr<platform::media::MediaInput>(std::move(opened.value)));
        // A container whose header ends with the file, as an MP4 cut before its index does, is cut short.
        if (IsDamage(demuxer.status) || demuxer.status == platform::media::MediaStatus::EndOfStream)
            QK_X::Throw(msg::kDamagedMedia);
        if (demuxer.demuxer && HoldsVideo(*demuxer.demuxer)) QK_X::Throw(msg::kVideoUndecodable);
        if (demuxer.demuxer) {
            if (const auto fault = SoundFault(*demuxer.demuxer))
                throw RefusedHeaderField(QK_X(msg::kNoDecoder), *fault);
        }
    }
    QK_X::Throw(msg::kNoDecoder);
}

/// Why the still decoder cannot open a picture: its bytes are damaged, or it is of a kind that it does not
/// read. A picture whose header reads, and which a decoder of its format cannot decode, is damaged: the
/// decoders say so in no finer way.
[[noreturn]] void ThrowWhyNotOpened(const std::string& path) {
    StillFiles::ThrowIfDamaged(path);
    QK_X::Throw(msg::kNoStillDecoder);
}

/// A WebP picture is read as a video of one picture, which a decoder makes at whatever size its header
/// declares: one larger than a still may be is refused for that before, and so is one whose extended header
/// declares a canvas of another size than its picture's, which the decoder would not keep. An animation is
/// refused as a form that the decoders do not read.
void ThrowIfWebPRefused(const std::string& path) {
    auto opened = platform::media::OpenMediaFile(path);
    if (opened.error != 0 || !opened.value) return;
    std::array<std::uint8_t, WebPCanvas::kHeadBytes> head{};
    const platform::Result<std::size_t> read = opened.value->ReadAt(0, head);
    if (read.error != 0) return;
    const std::optional<PiSize> size = WebPCanvas::SizeOf(std::span(head).first(read.value));
    if (size && !platform::media::FitsStillBudget(size->width, size->height))
        StillFiles::ThrowTooLarge(size->width, size->height);
    // A walk of the chunks before the picture reads each part of the file once, however many there are.
    platform::media::ByteWindow window(*opened.value);
    const auto read_at = [&](std::int64_t position, std::span<std::uint8_t> bytes) {
        return position >= 0 && window.Read(static_cast<std::uint64_t>(position), bytes) == bytes.size();
    };
    const std::span<const std::uint8_t> start = std::span(head).first(read.value);
    if (const auto fault = WebPCanvas::AnimationFault(start, read_at))
        throw RefusedByEveryReader(QK_X(msg::kNoStillDecoder), *fault);
    if (const auto fault = WebPCanvas::CanvasFault(start, read_at))
        throw RefusedByEveryReader(QK_X(msg::kDamagedPicture), *fault);
}

/// Whether the file is a picture, whatever it is called: one of a format that the still decoder knows by its
/// content, or one that the demuxers read as one picture, of a size that a still may have.
bool IsPictureOfAnyName(const std::string& path) {
    ThrowIfWebPRefused(path);
    return StillFiles::ImageKindOfContent(path) != MediaKindCode::Unknown;
}

/// Describes a file that no decoder of the front has loaded, with a decoder of its own that leaves what is
/// loaded alone.
bool DescribeByDecoder(const std::string& path, MediaInfo& record) {
    for (const auto& factory : DecoderFactoryList::All()) {
        std::unique_ptr<AVDecoderAPI> decoder = factory->CreateDecoder();
        const AVDecoderAPI::Status status =
            decoder ? decoder->Load(path, AVDecoderAPI::OpenMode::Playback) : AVDecoderAPI::kFailed;
        if (status == AVDecoderAPI::kMissingReferences) QK_X::Throw(msg::kQuickTimeMissingReferences);
        if (status != AVDecoderAPI::kOk) continue;
        const bool filled = decoder->GetMediaInfo(record) == AVDecoderAPI::kOk;
        decoder->Unload();
        return filled;
    }
    ThrowWhyNotLoaded(path);
}

}  // namespace

const MediaInfo* CWinDecoders::GetMediaInfo(const FileSpec& file) {
    const std::string path = PathOf(file);
    if (path.empty()) return nullptr;
    try {
        return MediaInfoFor(path);
    } catch (const QK_X&) {
        return nullptr;
    }
}

const MediaInfo* CWinDecoders::MediaInfoFor(const std::string& path) {
    if (mediaInfo_ && mediaInfoPath_ == path && state_ != State::Unloaded) return mediaInfo_.get();
    DropMediaInfo();
    auto record = std::make_unique<MediaInfo>();
    bool filled = false;

    if (stillDecoder_ && stillPath_ == path) {
        filled = stillDecoder_->GetMediaInfo(path, *record);
    } else if (SourceMediaImporter::IsStillImageExtension(FileSpec(path)) || IsPictureOfAnyName(path)) {
        CWinImageDecoder still;
        const PiSize thumbnail{32, 32};
        if (still.Open(path, false, &thumbnail) < 0) ThrowWhyNotOpened(path);
        filled = still.GetMediaInfo(path, *record);
        still.Close();
    }
    layersUnread_ = record->layersUnread;
    layersUnreadPath_ = path;

    if (!filled) {
        if (videoDecoder_ && path == videoPath_) {
            filled = videoDecoder_->GetMediaInfo(*record) == AVDecoderAPI::kOk;
        } else {
            ThrowIfWebPRefused(path);
            filled = KeptDescriptions::Describe(
                path, *record, [&](MediaInfo& described) { return DescribeByDecoder(path, described); });
        }
    }
    if (!filled) return nullptr;
    mediaInfo_ = std::move(record);
    mediaInfoPath_ = path;
    return mediaInfo_.get();
}

std::string CWinDecoders::WhyLayersUnread(const FileSpec& file) {
    // The reason outlives the record of a file that no decoder could show.
    return PathOf(file) == layersUnreadPath_ ? layersUnread_ : std::string();
}

double CWinDecoders::GetFileDuration(const FileSpec& file) {
    const std::string path = PathOf(file);
    if (path.empty()) QK_X::Throw(msg::kNoDecoder);
    const MediaInfo* record = MediaInfoFor(path);
    if (!record) QK_X::Throw(msg::kNoDecoder);
    if (!(stillDecoder_ && stillPath_ == path) && !record->stills.empty()) {
        CWinImageDecoder still;
        if (still.Open(path, false, nullptr) != CWinImageDecoder::kOk) QK_X::Throw(msg::kNoStillDecoder);
    }
    return record->duration;
}

void CWinDecoders::ThrowWhyUnread(const FileSpec& file) {
    if (file.Valid()) MediaInfoFor(file.FullPath());
}

bool CWinDecoders::GetFileInfo(const FileSpec& file, const Stream::StreamInfoArray& infos) {
    if (!file.Valid()) return false;
    const MediaInfo* found = GetMediaInfo(file);
    if (!found) return false;
    // Reading the chunks may not disturb the record that import is describing.
    const MediaInfo record = *found;

    RiffFacts facts;
    if (IsRiffKind(record.kind)) {
        try {
            facts = ReadRiffFacts(file, record);
        } catch (const QK_X&) {
            facts = RiffFacts{};
        }
    }

    for (const VideoFormatInfo& video : record.video) {
        const Stream::StreamInfoEditor info =
            infos.AddStreamInfo(static_cast<std::uint32_t>(video.streamNumber));
        info.SetStreamClassType(Stream::eStreamClassVideo);
        info.SetFileType(FileTypeFor(video.kind));
        info.SetBitRate(video.bitRate);
        info.GetFrameRect().SetRect({0, 0, video.width, video.height});
        info.SetFrameRate(video.frameRate);
        info.SetDuration(record.duration);
        CopyRiffFacts(info, facts);
        if (facts.aspectKnown) info.SetAspectRatio(AspectFor(facts.aspectNumerator, facts.aspectDenominator));
    }
    for (const AudioFormatInfo& audio : record.audio) {
        const Stream::StreamInfoEditor info =
            infos.AddStreamInfo(static_cast<std::uint32_t>(audio.streamNumber));
        info.SetStreamClassType(Stream::eStreamClassAudio);
        info.SetExtraClassType(AudioClassFor(audio.kind));
        info.SetFileType(FileTypeFor(audio.kind));
        info.SetBitRate(audio.sampleRate * audio.bitsPerSample);
        info.SetSampleRate(audio.sampleRate);
        info.SetSampleSize(audio.bitsPerSample);
        info.SetNumChannels(audio.channels);
        // Sound may end before the file's longest stream does.
        info.SetDuration(audio.duration > 0 ? audio.duration : record.duration);
        CopyRiffFacts(info, facts);
    }
    for (const StillImageInfo& still : record.stills) {
        const Stream::StreamInfoEditor info = infos.AddStreamInfo(still.index);
        info.SetStreamClassType(StillClassFor(record.kind));
        info.SetFileType(FileTypeFor(record.kind));
        info.SetName(still.name);
        info.GetFrameRect().SetRect({PiPoint{still.x, still.y}, PiSize(still.width, still.height)});
        CopyTimecodes(info, facts);
    }
    return true;
}
