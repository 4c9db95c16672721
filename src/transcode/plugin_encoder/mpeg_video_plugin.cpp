/*
 * Serves an MPEG video encoder through one callback that takes an operation, an argument and a
 * data word. Parameters can change only while no stream is open; the host then opens streams,
 * prepares, hands in pictures, drains and closes. Coded bytes and a record for each coded picture
 * queue up in a single shared unit, from which the host polls and transfers them. A mutex guards
 * that unit for the length of a call. Parameter values outlast the streams, while the queues are
 * emptied when the next session opens its first stream.
 */
#include "transcode/plugin_encoder/mpeg_video_plugin.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "core/media/frame_sizes.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "platform/encoding/video_encoder.h"

namespace mpeg_video_plugin {
namespace {

using plugin_encoder::ParamKind;
namespace encoding = platform::encoding;

// Selectors.
constexpr std::uint32_t kCodec = 0;
// In bits a second; it becomes the mean rate unscaled.
constexpr std::uint32_t kBitrate = 1;
// 1 is 24000/1001 pictures a second, 3 is 25 and 4 is 30000/1001.
constexpr std::uint32_t kFrameRateCode = 2;
// Setting this leaves the height and the frame rate code as they are, so a host that wants PAL
// sets all three.
constexpr std::uint32_t kSystem = 3;
constexpr std::uint32_t kWidth = 4;
constexpr std::uint32_t kHeight = 5;
constexpr std::uint32_t kAspect = 10;
constexpr std::uint32_t kGroupLength = 11;
constexpr std::uint32_t kClosedGroups = 12;
constexpr std::uint32_t kBPictures = 13;

// 0 is MPEG-1 and 1 is MPEG-2.
constexpr std::uint32_t kCodecs[] = {0, 1};
constexpr std::uint32_t kFrameRateCodes[] = {1, 3, 4};
constexpr std::uint32_t kSystems[] = {1, 2};
constexpr std::uint32_t kWidths[] = {frame_size::kHalfWidth, frame_size::kSVCDWidth,
                                     frame_size::kCroppedWidth, frame_size::kFullWidth};
constexpr std::uint32_t kHeights[] = {frame_size::kHalfNTSCHeight, frame_size::kHalfPALHeight,
                                      frame_size::kNTSCHeight, frame_size::kPALHeight};
// Only 2 is coded as 16:9; 1, 7 and 11 all come out as 4:3.
constexpr std::uint32_t kAspects[] = {1, 2, 7, 11};
constexpr std::uint32_t kGroupLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
constexpr std::uint32_t kBPictureCounts[] = {0, 1, 2};
// The encoder closes every group.
constexpr std::uint32_t kClosedGroupsOnly[] = {1};

constexpr std::uint32_t kPALSystem = 1;
constexpr std::uint32_t kWideAspect = 2;
constexpr std::uint32_t kFilmRateCode = 1;
constexpr std::uint32_t kPALRateCode = 3;

// The kind decides which fields count: a continuous parameter is checked against the range, a
// specific one against the list.
struct Parameter {
    std::uint32_t selector;
    ParamKind kind;
    std::uint32_t default_value;
    std::span<const std::uint32_t> allowed;  ///< Of a specific parameter, or the flags that one may have.
    std::uint32_t smallest = 0;              ///< Of a continuous one.
    std::uint32_t largest = 0;
};

// From the least rate worth coding a picture at to the most that a DVD's video may have.
constexpr std::uint32_t kLeastBitrate = 100'000;
constexpr std::uint32_t kMostBitrate = 9'800'000;

// SettingsOf reads its values with at(), which throws for a missing key, so each selector it uses
// needs a row here. The defaults give full-size NTSC MPEG-2 in groups of 15 pictures.
constexpr Parameter kParameters[] = {
    {kCodec, ParamKind::Specific, 1, kCodecs},
    {kBitrate, ParamKind::Continuous, 8'000'000, {}, kLeastBitrate, kMostBitrate},
    {kFrameRateCode, ParamKind::Specific, 4, kFrameRateCodes},
    {kSystem, ParamKind::Specific, 2, kSystems},
    {kWidth, ParamKind::Specific, frame_size::kFullWidth, kWidths},
    {kHeight, ParamKind::Specific, frame_size::kNTSCHeight, kHeights},
    {kAspect, ParamKind::Specific, 1, kAspects},
    {kGroupLength, ParamKind::Specific, 15, kGroupLengths},
    {kClosedGroups, ParamKind::Boolean, 1, kClosedGroupsOnly},
    {kBPictures, ParamKind::Specific, 2, kBPictureCounts},
};

// Null means that the selector has no row in the table.
const Parameter* FindParameter(std::uint32_t selector) {
    const auto found = std::ranges::find(kParameters, selector, &Parameter::selector);
    return found == std::end(kParameters) ? nullptr : found;
}

bool Allows(const Parameter& parameter, std::uint32_t value) {
    const bool is_listed = std::ranges::find(parameter.allowed, value) != parameter.allowed.end();
    switch (parameter.kind) {
        case ParamKind::Continuous: return parameter.smallest <= value && value <= parameter.largest;
        case ParamKind::Specific: return is_listed;
        // An empty list leaves a flag free to be 0 or 1, and a list narrows it: closed groups
        // accept 1 and refuse 0.
        case ParamKind::Boolean: return value <= 1 && (parameter.allowed.empty() || is_listed);
    }
    return false;
}

// A DVD's video may peak at 8 Mbit/s in a buffer of 224 KiB; a Video CD's is coded at a constant rate in
// 40 KiB.
constexpr std::int64_t kDVDPeakRate = 8'000'000;
// 224 x 1,024 x 8 bits; the Video CD figure below is 40 x 1,024 x 8.
constexpr std::int64_t kDVDBufferBits = 1'835'008;
constexpr std::int64_t kVideoCDBufferBits = 327'680;

/// The output moves best in sectors.
constexpr std::uint32_t kTransferUnit = 2'048;
/// Room that the input of per-picture parameters always has: they are read and dropped.
constexpr std::uint32_t kDynamicParamRoom = 64 * sizeof(HostDynamicParam);

// These are bits of `open_streams`, so a new stream needs a power of two of its own.
enum Stream : std::uint32_t { kPictures = 1, kDynamicParams = 2, kOutput = 4, kHeaders = 8 };

constexpr std::uint8_t kPictureStartCode = 0x00;
constexpr std::uint8_t kGroupStartCode = 0xB8;

// The values are seeded once from the defaults and then belong to the host; the other fields
// describe one session of open streams.
struct Unit {
    Unit() {
        for (const Parameter& parameter : kParameters) values[parameter.selector] = parameter.default_value;
    }
    // One open stream of whichever sort is enough to lock the parameters.
    bool InUse() const { return open_streams != 0; }

    std::map<std::uint32_t, std::uint32_t> values;
    std::uint32_t open_streams = 0;
    // A drain leaves this set, so preparing again takes closing all the streams first.
    bool prepared = false;
    // Null before the unit is prepared and again after a drain.
    std::unique_ptr<encoding::VideoEncoder> encoder;
    encoding::PixelLayout layout = encoding::PixelLayout::Bgr24;

    std::deque<std::uint8_t> output;
    std::uint64_t output_offset = 0;  ///< Of the next coded byte.
    std::deque<msHdrInfoStruct> headers;
    /// Of the pictures handed in, in display order.
    std::vector<std::uint32_t> frame_numbers;
    // Counted in coding order, whereas `frame_numbers` is indexed in display order; the two agree
    // at the start of a closed group.
    std::uint32_t coded_pictures = 0;
    std::uint32_t group_start = 0;  ///< The display number of the current group's first picture.
};

// Held for a whole operation, so a poll from another thread waits while a picture is being
// encoded.
std::mutex unit_mutex;
Unit the_unit;

// For queries, `data` is the address of the 32-bit word that takes the answer.
std::uint32_t Answer(std::uintptr_t data, std::uint32_t word) {
    if (data == 0) return kNoData;
    *reinterpret_cast<std::uint32_t*>(data) = word;
    return 0;
}

// The caller's table has to hold the longest list of a specific parameter, which is the 18 group
// lengths; check its capacity before lengthening a list.
std::uint32_t AnswerAllowedValues(const Parameter& parameter, std::uintptr_t data) {
    if (parameter.kind != ParamKind::Specific) return kUnsupportedParameter;
    if (data == 0) return kNoData;
    auto& table = *reinterpret_cast<plugin_encoder::ValueTable*>(data);
    table.count = static_cast<std::uint32_t>(parameter.allowed.size());
    std::copy(parameter.allowed.begin(), parameter.allowed.end(), table.values.begin());
    return 0;
}

std::uint32_t SetValue(Unit& unit, const Parameter& parameter, std::uint32_t value) {
    // TakePicture works out the settings anew for each picture, so a value changed in mid-session
    // would no longer match the open encoder.
    if (unit.InUse()) return kBusy;
    if (!Allows(parameter, value)) return kValueRefused;
    unit.values[parameter.selector] = value;
    return 0;
}

std::uint32_t ParameterOperation(Unit& unit, std::uint32_t operation, std::uint32_t selector,
                                 std::uintptr_t data) {
    const Parameter* parameter = FindParameter(selector);
    // Comes before the null check so that an unknown selector is answered with 0 instead of an
    // error.
    if (operation == plugin_encoder::kIsSupported) return Answer(data, parameter != nullptr);
    if (!parameter) return kUnsupportedParameter;

    const bool is_continuous = parameter->kind == ParamKind::Continuous;
    switch (operation) {
        case plugin_encoder::kIsAvailable: return Answer(data, !unit.InUse());
        case plugin_encoder::kGetValue: return Answer(data, unit.values[selector]);
        case plugin_encoder::kGetDefault: return Answer(data, parameter->default_value);
        case plugin_encoder::kGetKind: return Answer(data, static_cast<std::uint32_t>(parameter->kind));
        case plugin_encoder::kGetLargest:
            return is_continuous ? Answer(data, parameter->largest) : kUnsupportedParameter;
        case plugin_encoder::kGetSmallest:
            return is_continuous ? Answer(data, parameter->smallest) : kUnsupportedParameter;
        case plugin_encoder::kGetAllowedValues: return AnswerAllowedValues(*parameter, data);
        // Here `data` is the new value itself and not an address, so 0 is legitimate: it chooses
        // MPEG-1 for the codec, or no B pictures.
        case plugin_encoder::kSetValue: return SetValue(unit, *parameter, static_cast<std::uint32_t>(data));
        default: return kUnknownOperation;
    }
}

// The coded pictures.

encoding::VideoSettings SettingsOf(const Unit& unit) {
    const auto value = [&](std::uint32_t selector) { return unit.values.at(selector); };
    encoding::VideoSettings settings;
    const bool mpeg1 = value(kCodec) == 0;
    settings.codec = mpeg1 ? encoding::VideoCodec::Mpeg1 : encoding::VideoCodec::Mpeg2;
    settings.width = static_cast<int>(value(kWidth));
    settings.height = static_cast<int>(value(kHeight));
    switch (value(kFrameRateCode)) {
        case kFilmRateCode: settings.rate = {24'000, 1'001}; break;
        case kPALRateCode: settings.rate = {25, 1}; break;
        // Code 4 is the only other one that the table allows.
        default: settings.rate = {30'000, 1'001}; break;
    }
    settings.aspect = value(kAspect) == kWideAspect ? encoding::DisplayAspect::Wide16x9
                                                    : encoding::DisplayAspect::Standard4x3;
    settings.lines_625 = value(kSystem) == kPALSystem;
    settings.gop_length = static_cast<int>(value(kGroupLength));
    settings.b_pictures = static_cast<int>(value(kBPictures));
    // MPEG-1 has no interlaced coding.
    settings.interlaced = !mpeg1;
    settings.top_field_first = true;
    settings.mean_rate = value(kBitrate);
    settings.constant_rate = mpeg1;
    // The peak may not fall below the mean: a mean of 6,000,000 gets a peak of 8,000,000, while a
    // mean of 9,500,000 is its own peak. At MPEG-1's constant rate the two are equal.
    settings.max_rate = mpeg1 ? settings.mean_rate : std::max(settings.mean_rate, kDVDPeakRate);
    settings.vbv_bits = mpeg1 ? kVideoCDBufferBits : kDVDBufferBits;
    settings.slice_threads = encoding::kSliceThreads;
    settings.coding_thread = true;
    return settings;
}

/// The code that follows the first `00 00 01` at or after `from`, and where its payload begins.
std::optional<std::pair<std::uint8_t, std::size_t>> NextStartCode(std::span<const std::uint8_t> bytes,
                                                                  std::size_t from) {
    // The byte after the prefix must exist too, so a bare `00 00 01` at the end is not reported.
    // The payload position may equal the size.
    for (std::size_t i = from; i + 3 < bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) return std::pair(bytes[i + 3], i + 4);
    }
    return std::nullopt;
}

/// Describes the packet of one coded picture: a group header may come before its picture header, whose
/// first ten bits are the temporal reference and the next three the coding type.
msHdrInfoStruct DescribePacket(Unit& unit, std::span<const std::uint8_t> packet) {
    msHdrInfoStruct record;
    for (auto code = NextStartCode(packet, 0); code; code = NextStartCode(packet, code->second)) {
        if (code->first == kGroupStartCode) record.starts_gop = 1;
        // Both bytes that are read below must lie inside the packet.
        if (code->first != kPictureStartCode || code->second + 2 > packet.size()) continue;
        const std::uint8_t* header = packet.data() + code->second;
        // Header bytes 0x01 0x50 give the reference 1 << 2 | 1 = 5, and 0x50 >> 3 & 7 = 2, a P
        // picture.
        record.temporal_reference = static_cast<std::uint32_t>(header[0] << 2 | header[1] >> 6);
        record.picture_type = (header[1] >> 3) & 7;
        // The first picture header settles the record, so the slices after it are not searched.
        break;
    }
    // Temporal references restart with each group. As groups are closed, all pictures coded before
    // this one are also shown before it: in groups of 15 the second starts at 15, and its
    // reference 2 is display number 17.
    if (record.starts_gop) unit.group_start = unit.coded_pictures;
    const std::uint32_t display = unit.group_start + record.temporal_reference;
    // Gives back the number that the host put on the picture; a display number beyond those handed
    // in stands for itself.
    record.frame_number = display < unit.frame_numbers.size() ? unit.frame_numbers[display] : display;
    record.offset_low = static_cast<std::uint32_t>(unit.output_offset);
    record.offset_high = static_cast<std::uint32_t>(unit.output_offset >> 32);
    record.size = static_cast<std::uint32_t>(packet.size());
    return record;
}

// The sink holds a reference to the unit and takes no lock, relying on the one that Callback
// holds.
encoding::VideoPacketSink SinkOf(Unit& unit) {
    return [&unit](const encoding::VideoPacket& packet) {
        // Must run before the counters move on, because the record needs the offset at which this
        // packet starts and the number of pictures before it.
        if (unit.open_streams & kHeaders) unit.headers.push_back(DescribePacket(unit, packet.bytes));
        ++unit.coded_pictures;
        // Advances even when the output stream is closed, so the offsets in the records stay
        // positions in the whole coded stream.
        unit.output_offset += packet.bytes.size();
        if (unit.open_streams & kOutput)
            unit.output.insert(unit.output.end(), packet.bytes.begin(), packet.bytes.end());
    };
}

std::uint32_t StatusOf(encoding::EncodeStatus status) {
    return status == encoding::EncodeStatus::Ok ? 0 : kEncodeFailed;
}

// Replaces an encoder that is already open. The layout is remembered so that TakePicture can tell
// when a picture needs another one.
std::uint32_t OpenEncoder(Unit& unit, encoding::PixelLayout layout) {
    encoding::OpenedVideoEncoder opened = encoding::OpenVideoEncoder(SettingsOf(unit), layout);
    unit.encoder = std::move(opened.encoder);
    unit.layout = layout;
    return StatusOf(opened.status);
}

/// The encoder is opened again for a first picture of another depth.
std::uint32_t TakePicture(Unit& unit, std::uintptr_t data) {
    if (!unit.prepared || !(unit.open_streams & kPictures)) return kBusy;
    if (data == 0) return kNoData;
    const auto& picture = *reinterpret_cast<const PluginPictureDescriptor*>(data);
    const encoding::VideoSettings settings = SettingsOf(unit);
    // Nothing is scaled or cropped: the size must equal the configured one exactly.
    const bool fits = picture.width == static_cast<std::uint32_t>(settings.width) &&
                      picture.height == static_cast<std::uint32_t>(settings.height) &&
                      (picture.bits_per_pixel == 24 || picture.bits_per_pixel == 32) && picture.top_row;
    if (!fits) return kValueRefused;
    const auto layout =
        picture.bits_per_pixel == 24 ? encoding::PixelLayout::Bgr24 : encoding::PixelLayout::Bgra32;
    if (layout != unit.layout) {
        // Once a picture has been taken the depth is fixed, since a new encoder would start the
        // stream over.
        if (!unit.frame_numbers.empty()) return kValueRefused;
        if (const std::uint32_t status = OpenEncoder(unit, layout)) return status;
    }
    // After a drain the unit is still prepared but has no encoder left.
    if (!unit.encoder) return kBusy;
    // Stored before encoding, because the sink may describe this very picture during the call and
    // looks its number up here.
    unit.frame_numbers.push_back(picture.frame_number);
    const std::uint32_t status = StatusOf(
        unit.encoder->Encode({.top_row = picture.top_row, .row_step = picture.row_step}, SinkOf(unit)));
    // The encoder has converted the picture: the caller may have it back at once.
    if (picture.anchor) *picture.anchor = 1;
    return status;
}

std::uint32_t Drain(Unit& unit) {
    if (!unit.prepared) return kBusy;
    // Taking the encoder out of the unit ends it on return, so a second drain finds none and
    // answers 0.
    const std::unique_ptr<encoding::VideoEncoder> encoder = std::move(unit.encoder);
    // With no pictures handed in there is nothing to finish.
    if (!encoder || unit.frame_numbers.empty()) return 0;
    return StatusOf(encoder->Finish(SinkOf(unit)));
}

// `unit_bytes` tells the host the size to move at a time; for the output it is advice, as
// MoveOutput takes other lengths too.
std::uint32_t Poll(std::uintptr_t data, std::size_t available, std::uint32_t unit_bytes) {
    if (data == 0) return kNoData;
    auto& state = *reinterpret_cast<plugin_encoder::StreamState*>(data);
    state.available = static_cast<std::uint32_t>(std::min<std::size_t>(available, UINT32_MAX));
    state.unit = unit_bytes;
    state.status = 0;
    return 0;
}

std::uint32_t MoveOutput(Unit& unit, std::uintptr_t data) {
    if (data == 0) return kNoData;
    const auto& transfer = *reinterpret_cast<const plugin_encoder::Transfer*>(data);
    // A transfer is all or nothing: with 3,000 bytes queued, a request for 4,096 is refused and
    // one for 2,048 leaves 952. A length of 0 needs no buffer.
    if (transfer.length > unit.output.size() || (transfer.length != 0 && !transfer.bytes))
        return kValueRefused;
    std::copy_n(unit.output.begin(), transfer.length, transfer.bytes);
    unit.output.erase(unit.output.begin(), unit.output.begin() + transfer.length);
    return 0;
}

// Moves one record a call, even into a buffer with room for more, so the host repeats it for each
// record that a poll reports.
std::uint32_t MoveHeader(Unit& unit, std::uintptr_t data) {
    if (data == 0) return kNoData;
    const auto& transfer = *reinterpret_cast<const plugin_encoder::Transfer*>(data);
    if (unit.headers.empty() || transfer.length < sizeof(msHdrInfoStruct) || !transfer.bytes)
        return kValueRefused;
    std::memcpy(transfer.bytes, &unit.headers.front(), sizeof(msHdrInfoStruct));
    unit.headers.pop_front();
    return 0;
}

std::uint32_t Open(Unit& unit, Stream stream, std::uint32_t stream_type, std::uintptr_t data) {
    if (data == 0) return kNoData;
    if (reinterpret_cast<const plugin_encoder::OpenRecord*>(data)->stream_type != stream_type)
        return kValueRefused;
    if (unit.open_streams & stream) return kBusy;
    // Only the first stream of a session clears the leftovers; later ones must not, as coded data
    // may already be waiting. Until then the output of the last session can still be fetched.
    if (!unit.InUse()) {
        unit.output.clear();
        unit.headers.clear();
        unit.frame_numbers.clear();
        unit.output_offset = 0;
        unit.coded_pictures = unit.group_start = 0;
    }
    unit.open_streams |= stream;
    return 0;
}

std::uint32_t Close(Unit& unit, Stream stream) {
    if (!(unit.open_streams & stream)) return kBusy;
    unit.open_streams &= ~stream;
    // The encoder goes without a Finish, so pictures that it still holds are lost unless the host
    // drains before closing the last stream.
    if (!unit.InUse()) {
        unit.prepared = false;
        unit.encoder.reset();
    }
    return 0;
}

std::uint32_t StreamOperation(Unit& unit, std::uint32_t operation, std::uint32_t argument,
                              std::uintptr_t data) {
    using namespace plugin_encoder;
    switch (operation) {
        case kUnitStatus: return Answer(data, unit.InUse());
        // Both type queries answer 0 for the type that is taken and 1 for others, the reverse of
        // `kIsSupported`.
        case kInputTypeSupported: return Answer(data, argument != kPictureStream);
        case kOutputTypeSupported: return Answer(data, argument != kPlainStream);
        case kOpenPictures: return Open(unit, kPictures, kPictureStream, data);
        case kOpenDynamicParams: return Open(unit, kDynamicParams, kPlainStream, data);
        case kOpenOutput: return Open(unit, kOutput, kPlainStream, data);
        case kOpenHeaders: return Open(unit, kHeaders, kPlainStream, data);
        case kPrepare:
            // One open stream is enough to prepare, but a picture also needs the picture stream
            // open.
            if (argument != kPictureStream || !unit.InUse() || unit.prepared) return kBusy;
            unit.prepared = true;
            // The depth of the pictures is not known yet, so 24 bits are assumed; a first picture
            // of 32 bits makes TakePicture open the encoder again.
            return OpenEncoder(unit, encoding::PixelLayout::Bgr24);
        case kPicture: return TakePicture(unit, data);
        case kPollDynamicParams: return Poll(data, kDynamicParamRoom, sizeof(HostDynamicParam));
        case kPollOutput: return Poll(data, unit.output.size(), kTransferUnit);
        case kPollHeaders:
            return Poll(data, unit.headers.size() * sizeof(msHdrInfoStruct), sizeof(msHdrInfoStruct));
        case kTransferDynamicParams: return 0;
        case kTransferOutput: return MoveOutput(unit, data);
        case kTransferHeaders: return MoveHeader(unit, data);
        case kDrain: return Drain(unit);
        case kClosePictures: return Close(unit, kPictures);
        case kCloseDynamicParams: return Close(unit, kDynamicParams);
        case kCloseOutput: return Close(unit, kOutput);
        case kCloseHeaders: return Close(unit, kHeaders);
        // The argument is now a selector, and it is checked first: an unknown operation with an
        // unknown selector answers `kUnsupportedParameter`, not `kUnknownOperation`.
        default: return ParameterOperation(unit, operation, argument, data);
    }
}

}  // namespace

std::uint32_t Callback(std::uint32_t unit, std::uint32_t operation, std::uint32_t argument,
                       std::uintptr_t data) {
    if (unit != plugin_encoder::kUnit) return kUnknownUnit;
    // The helpers take the unit without locking, so they may be called only from under this lock.
    const std::lock_guard lock(unit_mutex);
    return StreamOperation(the_unit, operation, argument, data);
}

}  // namespace mpeg_video_plugin
