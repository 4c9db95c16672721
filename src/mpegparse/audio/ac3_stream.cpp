/*
 * Finds AC-3 frames in a source of either byte order, decodes their headers, and reads or writes
 * the time stamps between them. Parse runs Locate, which calls LocateIn to settle byte order,
 * format, frame distance and time stamps; ParseBSI then rereads the first frame from the origin
 * that Locate has set. Header bytes pass through InNormalOrder before their fields are decoded, so
 * the bit reading deals with one order only. Recompute derives the frame distance from frame size,
 * time stamp and gap, and has to run after a change to one of them.
 */
#include "mpegparse/audio/ac3_stream.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "core/errors/storage_status.h"
#include "core/errors/trace.h"
#include "core/util/byte_order.h"
#include "core/util/crc16.h"
#include "platform/media/audio_formats.h"
#include "storage/rtstream/rt_stream.h"

namespace {

constexpr std::uint16_t kSyncWord = 0x0B77;
constexpr std::uint16_t kSwappedSyncWord = 0x770B;
constexpr std::uint32_t kWordSize = 2;
constexpr std::size_t kSyncInfoSize = 5;
/// Enough for the channel layout.
constexpr std::size_t kShortestHeader = 8;
/// Enough for all the bit stream information that is read.
constexpr std::size_t kLongestHeader = 32;
constexpr std::size_t kCurrentHeaderSearchSize = 256;
constexpr std::uint32_t kHighestCompatibleBsid = 8;

/// Two frame size codes share each rate.
constexpr std::uint32_t kKilobitRates[] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                           192, 224, 256, 320, 384, 448, 512, 576, 640};

// Values and bits of acmod.
constexpr std::uint32_t kDualMono = 0;
constexpr std::uint32_t kMono = 1;
constexpr std::uint32_t kStereo = 2;
constexpr std::uint32_t kHasCentre = 1;
constexpr std::uint32_t kHasSurround = 4;

// Indexed by acmod, whose three bits cannot go past the eight entries. The LFE channel is not
// counted here; ParseSyncInfo adds it.
constexpr struct {
    std::uint32_t channels;
    const char* names;
} kChannelLayouts[] = {
    {2, "CH1,CH2"}, {1, "C"},       {2, "L,R"},       {3, "L,C,R"},
    {3, "L,R,S"},   {4, "L,C,R,S"}, {4, "L,R,SL,SR"}, {5, "L,C,R,SL,SR"},
};

constexpr const char* kServices[] = {
    "Main Auduio Service: complete main.",    "Main Auduio Service: music & effects.",
    "Associated Service: visually impaired.", "Associated Service: hearing impaired.",
    "Associated Service: dialogue.",          "Associated Service: commentary.",
    "Associated Service: emergency.",         "Main Auduio Service: karaoke.",
};
constexpr std::uint32_t kKaraokeOrVoiceOver = 7;

constexpr std::pair<TimecodeMode, TimeCodeKind> kTimeStampModes[] = {
    {TC_GLOBAL, {TimeCodeRate::None, false}},     {TC_24, {TimeCodeRate::Fps24, false}},
    {TC_PAL, {TimeCodeRate::Fps25, false}},       {TC_2997_NDF, {TimeCodeRate::Fps29_97, false}},
    {TC_2997_DF, {TimeCodeRate::Fps29_97, true}}, {TC_30_NDF, {TimeCodeRate::Fps30, false}},
    {TC_30_DF, {TimeCodeRate::Fps30, true}},
};

// A frame's first check: the CRC, from 0, of its words after the sync word up to five eighths of the frame,
// which its crc1 brings to 0.
std::uint16_t CrcOf(ByteSpan bytes) {
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) crc = Crc16Step(crc, byte, 8);
    return crc;
}

// Both shifts work on whole words, so the result is even: a frame of 768 bytes has 384 words, and
// 192 + 48 = 240 of them make 480 bytes. A size of 0 gives 0, which CheckOf takes as unknown.
std::size_t FiveEighths(std::size_t frame_bytes) {
    const std::size_t words = frame_bytes / kWordSize;
    return kWordSize * ((words >> 1) + (words >> 3));
}

// Tries odd offsets too, as the data need not start on a frame. Without a sync word the answer is
// false, and LocateIn begins with the big-endian order.
bool FirstSyncIsSwapped(ByteSpan bytes) {
    for (std::size_t offset = 0; offset + kWordSize <= bytes.size(); ++offset) {
        const auto word = LoadBigEndian<std::uint16_t>(&bytes[offset]);
        if (word == kSyncWord || word == kSwappedSyncWord) return word == kSwappedSyncWord;
    }
    return false;
}

/// Reads bit stream information out of a frame in normal byte order.
class BSIReader {
public:
    explicit BSIReader(ByteSpan frame) : bits_(frame.subspan(kSyncInfoSize)) {}

    // Reads at most 5 + 3 + 3 + 2 + 2 + 1 = 16 bits, for acmod 7, so two bytes after the sync
    // information are enough. The reads must keep the order of the stream, since a wrong width or
    // a missed field shifts what follows.
    ARRAY_AC3_PARAM_KEEPER ReadChannelLayout() {
        Read(bsid, 5);
        Read(bsmod, 3);
        const std::uint32_t layout = Read(acmod, 3);
        // Mono has the centre bit set as well but carries no centre mix level, so it is ruled out
        // by its value.
        if ((layout & kHasCentre) && layout != kMono) Read(cmixlev, 2);
        if (layout & kHasSurround) Read(surmixlev, 2);
        if (layout == kStereo) Read(dsurmod, 2);
        Read(lfeon, 1);
        return fields_;
    }

    ARRAY_AC3_PARAM_KEEPER ReadAll() {
        ReadChannelLayout();
        ReadProgramme(dialnorm, compre, langcod, mixlevel, roomtyp);
        if (fields_.Get(acmod).value == kDualMono)
            ReadProgramme(dialnorm2, compr2e, langcod2, mixlevel2, roomtyp2);
        Read(copyrightb, 1);
        Read(origbs, 1);
        if (bits_.ReadFlag()) Read(timecod1, 14);
        if (bits_.ReadFlag()) Read(timecod2, 14);
        Read(addbsie, 1);
        return fields_;
    }

private:
    using enum AC3Field;

    std::uint32_t Read(AC3Field field, unsigned width) {
        const std::uint32_t value = bits_.ReadBits(width);
        fields_.Set(field, value);
        return value;
    }

    void ReadProgramme(AC3Field dialogue_level, AC3Field compression, AC3Field language,
                       AC3Field mixing_level, AC3Field room) {
        Read(dialogue_level, 5);
        if (Read(compression, 1)) bits_.SkipBits(8);
        if (bits_.ReadFlag()) Read(language, 8);
        if (bits_.ReadFlag()) {
            Read(mixing_level, 5);
            Read(room, 2);
        }
    }

    BitExtractor bits_;
    ARRAY_AC3_PARAM_KEEPER fields_;
};

}  // namespace

// A virtual call from a base constructor would not reach this class's Recompute, so it is made
// here.
ac3_stream::ac3_stream(rt_stream* source) : bit_rate_stream(source) { Recompute(); }

std::int32_t ac3_stream::Parse() {
    const std::int32_t status = Locate();
    return status != 0 ? status : ParseBSI();
}

std::int32_t ac3_stream::ParseCurrentHeader() {
    if (!source()) return audio_status::kNoSource;
    // Uses the byte order already set. In 256 bytes the check can be worked out for frames of at
    // most 384 bytes, or 96 kbit/s, where it covers 240. A larger first frame counts as unknown,
    // and its header is taken as it is.
    const Probe head = ReadAt(source()->get_read_pos(), kCurrentHeaderSearchSize);
    return head.status != 0 ? head.status : ParseHeaderIn(head.bytes);
}

std::int32_t ac3_stream::ParseHeaderIn(ByteSpan bytes) {
    const std::optional<std::size_t> sync = FindSync(bytes);
    if (!sync) return audio_status::kNoSync;
    const ByteSpan frames = bytes.subspan(*sync);
    return ParseSyncInfo(frames.subspan(FirstCheckedFrame(frames)));
}

std::size_t ac3_stream::FrameBytes(ByteSpan frame) const {
    if (frame.size() < kSyncInfoSize || !BeginsWithSync(frame)) return 0;
    // In swapped order the rate byte is the sixth, so six bytes are fetched for the swap to bring
    // it to index 4.
    const std::uint8_t rate = InNormalOrder(frame, kSyncInfoSize + 1)[4];
    const std::uint32_t fscod = rate >> 6, frmsizecod = rate & 0x3F;
    if (fscod != 0 || frmsizecod / 2 >= std::size(kKilobitRates)) return 0;
    // 1536 samples at 48 kHz last 32 ms: a kbit/s of rate is 4 bytes of frame.
    return 4 * kKilobitRates[frmsizecod / 2];
}

ac3_stream::Check ac3_stream::CheckOf(ByteSpan frame) const {
    const std::size_t checked = FiveEighths(FrameBytes(frame));
    if (checked == 0 || frame.size() < checked) return Check::Unknown;
    const std::vector<std::uint8_t> words = InNormalOrder(frame, checked);
    return CrcOf(ByteSpan(words).subspan(kWordSize)) == 0 ? Check::Passes : Check::Fails;
}

std::string_view ac3_stream::FailedCheck(ByteSpan frame) const {
    const std::size_t size = FrameBytes(frame);
    const std::size_t first = FiveEighths(size);
    // A frame that is cut short, or whose size cannot be told, is reported as crc1 too.
    if (first <= kWordSize || frame.size() < size) return "crc1";
    const std::vector<std::uint8_t> words = InNormalOrder(frame, size);
    const ByteSpan checked = ByteSpan(words).subspan(kWordSize);
    if (CrcOf(checked.first(first - kWordSize)) != 0) return "crc1";
    // The check of the first part leaves the CRC at 0, from which crc2 brings the rest to 0 again.
    return CrcOf(checked) != 0 ? "crc2" : "";
}

std::size_t ac3_stream::FirstCheckedFrame(ByteSpan frames) const {
    if (CheckOf(frames) != Check::Fails) return 0;
    // Steps by the size in each failed frame's header: with frames of 768 bytes, if the first two
    // fail and the third passes, the result is 1536. Where no sync word follows directly, as with
    // a time stamp in between, the check is unknown and the first frame is kept.
    for (std::size_t at = FrameBytes(frames); at != 0 && at < frames.size();) {
        const ByteSpan frame = frames.subspan(at);
        const Check check = CheckOf(frame);
        if (check != Check::Fails) return check == Check::Passes ? at : 0;
        const std::size_t size = FrameBytes(frame);
        at = size == 0 ? 0 : at + size;
    }
    return 0;
}

std::int32_t ac3_stream::ParseSyncInfo(ByteSpan frame) {
    if (frame.size() < kShortestHeader) return audio_status::kTooFewBytes;
    if (!BeginsWithSync(frame)) return audio_status::kNoSync;

    const std::vector<std::uint8_t> header = InNormalOrder(frame, kShortestHeader);
    BitExtractor bits(header);
    bits.SkipBytes(2 * kWordSize);  // The sync word and the CRC.
    if (const std::uint32_t fscod = bits.ReadBits(2); fscod != 0)
        return audio_status::kUnsupportedSamplingRate;
    const std::uint32_t frmsizecod = bits.ReadBits(6);
    if (frmsizecod / 2 >= std::size(kKilobitRates)) return audio_status::kOutOfRange;

    // Replaces all the fields by the channel layout alone; ParseBSI can fill in the rest later.
    fields_ = BSIReader(header).ReadChannelLayout();
    channels_ =
        kChannelLayouts[fields_.Get(AC3Field::acmod).value].channels + fields_.Get(AC3Field::lfeon).value;
    // Set before SetBitRate, which sets off Recompute and with it the new frame size.
    sample_rate_ = kDVDSamplingRate;
    return SetBitRate(1000 * kKilobitRates[frmsizecod / 2]);
}

std::int32_t ac3_stream::ParseBSI() {
    // The origin lies at the time stamp, if there is one, so its bytes are stepped over to reach
    // the sync word.
    const Probe frame = ReadAt(get_byte_origin() + GetTimeStampBytes(), kLongestHeader);
    if (frame.status != 0) return frame.status;
    if (!BeginsWithSync(frame.bytes)) return audio_status::kNoSync;
    if (frame.bytes.size() < kLongestHeader) return audio_status::kTooFewBytes;
    fields_ = BSIReader(InNormalOrder(frame.bytes, kLongestHeader)).ReadAll();
    return 0;
}

void ac3_stream::PrintInfo() const {
    const std::uint32_t version = fields_.Get(AC3Field::bsid).value;
    const std::uint32_t service = fields_.Get(AC3Field::bsmod).value;
    const std::uint32_t layout = fields_.Get(AC3Field::acmod).value;
    const bool is_voice_over = service == kKaraokeOrVoiceOver && layout == kMono;

    DebugPrintf("Frame size = $%x.\n", frame_size_);
    DebugPrintf("Frame skip = $%x.\n", get_bytes_per_frame());
    DebugPrintf("Sampling rate = %5.2f kHz.\n", sample_rate_);
    DebugPrintf("Bit stream version %u.%s\n", version,
                version > kHighestCompatibleBsid ? "  NOT COMPATIBLE WITH THIS DECODER!" : "");
    DebugPrintf("%s\n", is_voice_over ? "Associated Service: voice over." : kServices[service]);
    DebugPrintf("Channel configuration: %s\n", kChannelLayouts[layout].names);
}

std::int32_t ac3_stream::SetBitRate(std::uint32_t bit_rate) {
    // An unlisted rate is turned down before anything changes. The table is in kbit/s and the
    // argument in bit/s: 192000 matches the entry 192.
    const bool is_listed =
        std::ranges::any_of(kKilobitRates, [&](std::uint32_t rate) { return 1000 * rate == bit_rate; });
    return is_listed ? bit_rate_stream::SetBitRate(bit_rate) : audio_status::kOutOfRange;
}

std::int32_t ac3_stream::CopyFormat(const dvd_audio_stream& other) {
    if (const std::int32_t status = SetSampleRate(other.GetSampleRate())) return status;
    if (const std::int32_t status = SetTimeStampMode(other.GetTimeStampMode())) return status;
    return SetBitRate(other.GetBitRate());
}

std::int32_t ac3_stream::SetTimeStampMode(TimecodeMode mode) {
    for (const auto& [listed_mode, kind] : kTimeStampModes) {
        if (listed_mode != mode) continue;
        time_stamp_mode_ = mode;
        time_code_ = kind;
        Recompute();
        return 0;
    }
    return audio_status::kOutOfRange;
}

void ac3_stream::SetTimeCode(TimeCodeKind kind) {
    // The table has drop-frame kinds for these two rates only. Were the flag kept for the others,
    // 25 frames per second with the flag set would match nothing and turn the stamps off.
    if (kind.rate != TimeCodeRate::Fps29_97 && kind.rate != TimeCodeRate::Fps30) kind.drop_frame = false;
    const auto* listed =
        std::ranges::find(kTimeStampModes, kind, &std::pair<TimecodeMode, TimeCodeKind>::second);
    SetTimeStampMode(listed == std::end(kTimeStampModes) ? TC_GLOBAL : listed->first);
}

std::uint32_t ac3_stream::GetTimeStampBytes() const {
    return time_code_.rate == TimeCodeRate::None ? 0 : SMPTETimeStamp::kSize;
}

std::int32_t ac3_stream::WriteTimeStamps(std::int32_t first_frame, std::int32_t count) {
    if (!source()) return audio_status::kNoSource;
    // Without room for them, the stamps would overwrite the frames.
    if (GetTimeStampBytes() == 0) return audio_status::kOutOfRange;

    // A count of 0 or less writes nothing and succeeds. After a failure, the stamps already
    // written stay.
    for (std::int32_t frame = first_frame; frame - first_frame < count; ++frame) {
        const SMPTETimeStamp stamp = SecondsToTimeStamp(TimeOfFrame(frame), time_code_, sample_rate_);
        const auto record =
            InNormalOrder(stamp.Store(), SMPTETimeStamp::kSize);  // The swap is its own inverse.
        const rt_stream::transfer done = source()->write_at(ByteOfFrame(frame), record);
        if (!done.moved_all(record.size())) return done.ok() ? StorageErr::kDiskWriteError : done.status;
    }
    return 0;
}

bool ac3_stream::BeginsWithSync(ByteSpan bytes) const {
    return bytes.size() >= kWordSize &&
           LoadBigEndian<std::uint16_t>(bytes.data()) == (is_big_endian_ ? kSyncWord : kSwappedSyncWord);
}

// A first frame whose header is damaged is passed for the next whole one, which tells what the stream holds.
bit_rate_stream::Measure ac3_stream::TakeFormat(ByteSpan frame) {
    const std::int32_t status = ParseSyncInfo(frame.subspan(FirstCheckedFrame(frame)));
    return {frame_size_, status};
}

bit_rate_stream::Measure ac3_stream::LocateIn(ByteSpan head) {
    // The first sync word gives only a guess at the order, as it may be chance. If the frames do
    // not bear it out, the other order is tried, and when both fail the status of the first guess
    // is returned.
    is_big_endian_ = !FirstSyncIsSwapped(head);
    Measure sync = VerifyFrames(head);
    if (sync.status != 0) {
        is_big_endian_ = !is_big_endian_;
        const Measure in_other_order = VerifyFrames(head);
        if (in_other_order.status != 0) return sync;
        sync = in_other_order;
    }

    // Has to be taken before SetTimeCode, whose Recompute replaces the distance that VerifyFrames
    // measured by one built from the old gap. It cannot go below 0, since the search for the next
    // frame starts no earlier than this one's end.
    const std::uint32_t between_frames = get_bytes_per_frame() - frame_size_;
    SetTimeCode({});
    // A gap of just a stamp's size is read as a stamp, provided that there is room for one before
    // the first frame too.
    if (between_frames == SMPTETimeStamp::kSize && sync.bytes >= SMPTETimeStamp::kSize) {
        TakeTimeStamp(head.subspan(sync.bytes - SMPTETimeStamp::kSize));
    }
    // Zero when the gap proved to be a stamp. If the stamp's kind has no mode, GetTimeStampBytes
    // is 0 and the bytes remain a plain gap, so the frame distance is the same either way.
    gap_ = between_frames - GetTimeStampBytes();
    Recompute();
    // Moves the start back to the stamp in front of the first frame, so that each stamp belongs to
    // the frame after it.
    return {sync.bytes - GetTimeStampBytes()};
}

void ac3_stream::TakeTimeStamp(ByteSpan record) {
    const std::vector<std::uint8_t> words = InNormalOrder(record, SMPTETimeStamp::kSize);
    const auto stamp = SMPTETimeStamp::Load(std::span(words).first<SMPTETimeStamp::kSize>());
    // The mode stays even if the time proves unusable; then only the time origin falls back to 0.
    SetTimeCode(stamp.kind);

    const std::optional<double> start = TimeStampToSeconds(stamp, sample_rate_);
    const bool is_usable = start && *start >= 0;
    if (!is_usable) DebugPrintf("Error parsing time stamp.\n");
    set_time_origin(is_usable ? *start : 0);
}

void ac3_stream::Recompute() {
    // Goes past bit_rate_stream's version, which rounds to the nearest even size; here a part of a
    // word counts as a whole one.
    dvd_audio_stream::Recompute();
    frame_size_ = FrameSizeInWhole(kWordSize);
    set_bytes_per_frame(GetTimeStampBytes() + frame_size_ + gap_);
}

// An odd count leaves the last byte without a partner, so it stays where it is. Fewer bytes come
// back when the input is shorter.
std::vector<std::uint8_t> ac3_stream::InNormalOrder(ByteSpan bytes, std::size_t count) const {
    std::vector<std::uint8_t> words(bytes.begin(), bytes.begin() + std::min(count, bytes.size()));
    if (is_big_endian_) return words;
    for (std::size_t i = 1; i < words.size(); i += kWordSize) std::swap(words[i - 1], words[i]);
    return words;
}
