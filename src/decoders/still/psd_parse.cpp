/*
 * Reads a PSD file's header, sections and layer records in file order, checks that the channels of
 * its layers unpack, and draws single layers or the merged picture from them. `Open` or
 * `OpenStream` comes first. `GetMediaInfo` then fills the list of layers, the offset of their
 * data, the colour mode, the sample size and the palette, which `GetLayerPixmap` and
 * `DarkLayersOfOneChannel` work from; `ReadMergedPicture` reads the header and sections for
 * itself. These methods share one buffered stream, and set its position before they read. A
 * refusal leaves its reason in `failure_`.
 */
#include "decoders/still/psd_parse.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <numeric>

#include "core/errors/qk_x.h"
#include "core/os/cancel_request.h"
#include "core/util/four_cc.h"
#include "decoders/media_info.h"
#include "decoders/still/big_endian_record.h"
#include "decoders/still/psd_channels.h"
#include "pixmap/pixel_color.h"
#include "pixmap/win_pixmap.h"
#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"
#include "platform/media/header_field_fault.h"
#include "platform/media/still_picture.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

constexpr std::size_t kReadBufferSize = 65536;

constexpr std::uint32_t kSignature = FourCC("8BPS");
constexpr std::uint32_t kVersion = 1;  ///< 2 is the large document format, whose lengths are wider.
constexpr std::uint32_t kIndexedMode = 2;
constexpr std::uint32_t kRgbMode = 3;
constexpr std::uint32_t kCmykMode = 4;
constexpr std::uint32_t kIndexedPaletteSize = 3 * 256;
// Opens each block of additional layer information; other bytes in its place end the list of
// blocks.
constexpr std::uint32_t kAdditionalInformationSignature = FourCC("8BIM");
constexpr std::uint32_t kUnicodeNameKey = FourCC("luni");
// A group's record and the marker that ends it; the second key is the one that some editors give nested
// groups.
constexpr std::uint32_t kSectionKeys[] = {FourCC("lsct"), FourCC("lsdk")};
// Section types run from 0 to 3; a larger value in a record is passed over and the layer keeps the
// section it had.
constexpr std::uint32_t kLastSectionType = 3;

// The format's own limit on either side of a picture or a layer.
constexpr std::int64_t kLargestExtent = 30000;
// A merged picture may carry channels of its own beyond its colours and transparency, which are unpacked
// with them: as many as four pictures' worth are read.
constexpr std::int64_t kMostMergedSamples = 4 * platform::media::kMostStillPixels;
constexpr std::size_t kLongestName = 31;
constexpr std::size_t kLongestWideName = 127;
// A count at or above this is not read at all, so a damaged one cannot ask for a huge read. Names
// of up to 255 units are read, and the first 127 kept.
constexpr std::uint32_t kMostWideNameCharacters = 256;
constexpr std::int64_t kNamePadding = 4;
constexpr std::uint32_t kLayerDepth = 32;

// Ids are signed words, and run on from -1 to 2, which lets `IsReadChannel` test a range and
// `ReadPlanes` work out a byte from an id.
constexpr std::int16_t kAlphaChannel = -1;
constexpr std::int16_t kRedChannel = 0;
constexpr std::int16_t kGreenChannel = 1;
constexpr std::int16_t kBlueChannel = 2;

// The records read whole, with their layouts.
struct Record {
    // `layout` lists the fields' widths in bytes, with a repeat count in brackets, and `size` must
    // be their sum: for the file header 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2 = 26.
    std::size_t size;
    const char* layout;
};
constexpr Record kFileHeader = {26, "4,2,1[6],2,4,4,2,2"};
constexpr Record kLength = {4, "4"};
constexpr Record kLayerCount = {2, "2"};
constexpr Record kLayerBounds = {18, "4,4,4,4,2"};
constexpr Record kChannelEntry = {6, "2,4"};
constexpr Record kBlendInformation = {20, "4,4,1,1,1,1,4,4"};
constexpr Record kKeyAndLength = {8, "4,4"};

namespace header {
// Places in the list of decoded fields, not byte offsets. The six single bytes of `1[6]` take
// places 2 to 7, so the channel count is at 8.
constexpr std::size_t kSignature = 0;
constexpr std::size_t kVersion = 1;
constexpr std::size_t kChannels = 8;
constexpr std::size_t kHeight = 9;
constexpr std::size_t kWidth = 10;
constexpr std::size_t kDepth = 11;
constexpr std::size_t kMode = 12;
}  // namespace header

namespace blend {
// Places in `kBlendInformation`, except `kExtraDataStart`, which is bytes into it, and `kHidden`,
// a bit.
constexpr std::size_t kOpacity = 2;
constexpr std::size_t kFlags = 4;
constexpr std::size_t kExtraDataLength = 6;
constexpr std::size_t kMaskDataLength = 7;
// The extra data begins with the mask data's length, which the blend record reads.
constexpr std::int64_t kExtraDataStart = 16;
// Of the flags, the bit that is set where the layer's eye is off.
constexpr std::uint32_t kHidden = 0x02;
}  // namespace blend

// Unpacking every channel of a large template takes a while, and a file is parsed again by each reader that
// opens it, as it is imported and as its layers are drawn: a version of a file whose channels all unpacked is
// not unpacked again. A write gives the file another version, unless it comes within the same tick of the
// file system's clock and keeps the size, so that only a version settled for a second is kept.
constexpr std::int64_t kSettledNanoseconds = 1'000'000'000;

// `changed` is in nanoseconds, while the clock gives milliseconds, hence the factor of a million.
bool IsSettled(const platform::FileVersion& version) {
    return version.changed <= platform::NowInMilliseconds() * 1'000'000 - kSettledNanoseconds;
}

// The paths and versions of files whose channels all passed `CheckChannelData`, newest first, one
// entry to a path. The lock lets parsers on several threads share it.
class WholeFiles {
public:
    bool Contains(const std::string& path, const platform::FileVersion& version) {
        const std::lock_guard lock(mutex_);
        return std::ranges::find(files_, std::pair{path, version}) != files_.end();
    }

    void Add(const std::string& path, const platform::FileVersion& version) {
        const std::lock_guard lock(mutex_);
        // The path's older entry goes first, so that replacing it does not push another file out
        // of a full list.
        std::erase_if(files_, [&](const auto& file) { return file.first == path; });
        if (files_.size() == kFilesKept) files_.pop_back();
        files_.insert(files_.begin(), {path, version});
    }

private:
    static constexpr std::size_t kFilesKept = 16;
    std::mutex mutex_;
    std::vector<std::pair<std::string, platform::FileVersion>> files_;
};

WholeFiles& CheckedFiles() {
    static WholeFiles files;
    return files;
}

bool Fail(const char* line) {
    platform::WriteDiagnostic(std::string(line) + "\n");
    return false;
}

// The colour modes by their codes, whether the layers of each are read, and whether its merged picture is.
struct ColourMode {
    std::uint32_t code;
    const char* name;
    bool read;
    bool merged_read;
};
constexpr ColourMode kColourModes[] = {
    {0, "bitmap", false, false},  {1, "greyscale", true, true}, {2, "indexed colour", true, true},
    {3, "RGB", true, true},       {4, "CMYK", false, true},     {7, "multichannel", false, false},
    {8, "duotone", false, false}, {9, "Lab", false, false},
};

const ColourMode* FindColourMode(std::uint32_t code) {
    for (const ColourMode& mode : kColourModes)
        if (mode.code == code) return &mode;
    return nullptr;
}

constexpr std::size_t kSignatureSize = 4;
constexpr std::uint64_t kCompressionCodeSize = 2;
constexpr std::uint32_t kRawCompression = 0;
constexpr const char* kCutShort = kPsdCutShort;
constexpr const char* kDamagedRecords = "Its layer records are damaged";

std::int32_t Signed(std::uint32_t word) { return static_cast<std::int32_t>(word); }

// Needs sides that are not negative, as `ReadLayerBounds` makes sure; the casts would turn others
// into huge counts.
std::uint64_t Samples(const PsdLayerRecord& layer) {
    return std::uint64_t{static_cast<std::uint32_t>(layer.width)} * static_cast<std::uint32_t>(layer.height);
}

/// Alpha, red, green and blue are read; other channels, such as the user's mask, are not.
bool IsReadChannel(std::int16_t id) { return id >= kAlphaChannel && id <= kBlueChannel; }

std::string Bytes(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

/// A block's key as its four characters, such as "luni".
std::string KeyText(std::uint32_t key) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(key >> shift & 0xFF);
        text += c >= ' ' && c <= '~' ? c : '?';
    }
    return text;
}

/// "layer 2", and "layer 2 "Button"" once its name is read.
std::string LayerNamed(const PsdLayerRecord& layer) {
    std::string named = "layer " + std::to_string(layer.index);
    if (!layer.name.empty()) named += " \"" + layer.name + "\"";
    return named;
}

/// "the record of layer 2 at byte 1234".
std::string RecordOf(const PsdLayerRecord& layer, std::int64_t at) {
    return "the record of " + LayerNamed(layer) + " at byte " + std::to_string(at);
}

}  // namespace

namespace {}  // namespace

// Counts channels that are not drawn as well, since the next layer's data lies after all of them.
std::int64_t PsdLayerRecord::DataLength() const {
    std::int64_t total = 0;
    for (const Channel& channel : Channels()) total += channel.length;
    return total;
}

bool PsdLayerRecord::HasChannel(std::int16_t id) const {
    return std::ranges::any_of(Channels(), [id](const Channel& channel) { return channel.id == id; });
}

CPsdParser_Impl_PSDParse::CPsdParser_Impl_PSDParse() = default;

CPsdParser_Impl_PSDParse::~CPsdParser_Impl_PSDParse() { Close(); }

// Whatever was open is closed first, so after a failure nothing is open.
bool CPsdParser_Impl_PSDParse::Open(std::string path) {
    Close();
    try {
        // Taken before the file is read: a change made while it is read gives the file another version.
        const std::optional<platform::FileVersion> version = platform::GetFileVersion(path);
        if (!Attach(std::make_shared<universal_file_rt_stream>(path, universal_file_rt_stream::kRead)))
            return false;
        // Kept for `CheckedFiles`. A stream given to `OpenStream` has neither, so its channels are
        // unpacked at each parse.
        path_ = std::move(path);
        version_ = version;
        return true;
    } catch (const QK_X&) {
        return Fail("CPsdParse::Open: Could not open file");
    }
}

bool CPsdParser_Impl_PSDParse::OpenStream(ref_ptr<file_rt_stream> file) {
    Close();
    return Attach(std::move(file));
}

bool CPsdParser_Impl_PSDParse::Attach(ref_ptr<file_rt_stream> file) {
    const auto size = file->get_file_size();
    if (size.status != 0) return Fail("CPsdParse::Open: Could not open file");
    file_ = std::move(file);
    // The checks against the end of the file go by this size, taken once here.
    file_size_ = size.size;
    reader_ = std::make_shared<buffered_rt_stream>(file_, kReadBufferSize, 0);
    return true;
}

// Forgets the path and version too, so that a stream opened next is not taken for a file already
// checked.
void CPsdParser_Impl_PSDParse::Close() {
    reader_.reset();
    file_.reset();
    path_.clear();
    version_.reset();
}

// Starts from nothing each time: results of an earlier parse are dropped before the stream is
// tested. On a refusal the record has no stills and `layersUnread` says why; with no stream open
// it gives false and no reason.
bool CPsdParser_Impl_PSDParse::GetMediaInfo(MediaInfo& record) {
    record.imageCount = 0;
    record.stills.clear();
    record.layersUnread.clear();
    layers_.clear();
    failure_.clear();
    if (!reader_ || reader_->set_read_pos(0) != 0) return false;
    // `Parse` adds stills as it goes, so those of the layers before the damage are taken out again
    // below.
    if (Parse(record)) return true;
    record.imageCount = 0;
    record.stills.clear();
    layers_.clear();
    // The layer records hold their own lengths: one that a record breaks is damage, or a file cut short.
    if (failure_.empty()) failure_ = kDamagedRecords;
    record.layersUnread = failure_;
    return false;
}

// `diagnostic` goes to the log; `reason` is kept in `failure_` for `GetMediaInfo` to hand out.
bool CPsdParser_Impl_PSDParse::Refuse(const char* diagnostic, std::string reason) {
    failure_ = std::move(reason);
    return Fail(diagnostic);
}

// For a part that the file ends in. `part` finishes the sentence, so it is worded as "its header"
// or "the record of layer 2".
bool CPsdParser_Impl_PSDParse::RefuseCut(const char* diagnostic, const std::string& part) {
    return Refuse(diagnostic, std::string(kCutShort) + ": it ends at byte " + std::to_string(file_size_) +
                                  ", in " + part);
}

// For a record whose own fields disagree; `record` is the subject of the sentence that `fault`
// goes on with.
bool CPsdParser_Impl_PSDParse::RefuseRecord(const char* diagnostic, const std::string& record,
                                            const platform::media::HeaderFieldFault& fault) {
    return Refuse(diagnostic, std::string(kDamagedRecords) + ": " + record + " " + fault.Text());
}

// Asked after the header could not be read whole, to tell a PSD file cut short from a file of
// another kind. It goes back to the start, so the position afterwards is not the caller's.
bool CPsdParser_Impl_PSDParse::StartsAsPsd() {
    if (file_size_ < static_cast<std::int64_t>(kSignatureSize) || reader_->set_read_pos(0) != 0) return false;
    const auto signature = ReadBigEndianRecord(*reader_, kSignatureSize, "4");
    return signature && (*signature)[0] == kSignature;
}

// `merged` picks which column of `kColourModes` counts. `mode_` and `sampleBytes_` are set on
// success alone, and the palette, the channels and the colours are read by them.
bool CPsdParser_Impl_PSDParse::CheckModeAndDepth(std::uint32_t mode, std::uint32_t depth, bool merged) {
    const ColourMode* found = FindColourMode(mode);
    if (!found || !(merged ? found->merged_read : found->read)) {
        const std::string name = found ? found->name : "of code " + std::to_string(mode);
        return Refuse(
            "GrabZizovav: File with a not supported color model",
            "Its colour mode, " + name + ", is not read; save it in RGB, greyscale or indexed colour");
    }
    // An indexed sample is a place in a palette of 256, so 16 bits make no sense for it.
    const bool readable = depth == 8 || (depth == 16 && mode != kIndexedMode);
    if (!readable)
        return Refuse("GrabZizovav: File with a not supported depth",
                      "Its depth, " + std::to_string(depth) + (depth == 1 ? " bit" : " bits") +
                          " a channel, is not read; save it at 8 or 16 bits");
    mode_ = mode;
    sampleBytes_ = depth / 8;
    return true;
}

// An indexed file's colour mode data is its palette: 256 reds, then 256 greens, then 256 blues.
bool CPsdParser_Impl_PSDParse::ReadColourModeData(std::uint32_t length) {
    palette_.clear();
    if (mode_ != kIndexedMode) return reader_->advance_read_pos(length) == 0;
    if (length < kIndexedPaletteSize) return false;
    palette_.resize(kIndexedPaletteSize);
    // A palette section longer than its 768 bytes has the rest passed over, to stay in step with
    // the sections.
    return reader_->read({palette_.data(), palette_.size()}).moved_all(palette_.size()) &&
           reader_->advance_read_pos(length - kIndexedPaletteSize) == 0;
}

// Leaves the reader at the first byte after the length of the layer and mask information, with
// `layerSection_` and `mergedOffset_` as the bounds of that section. `merged` says what the caller
// is after, which changes the modes allowed and how a cut section is taken.
bool CPsdParser_Impl_PSDParse::ReadSectionsBeforeLayers(bool merged) {
    rt_stream& file = *reader_;
    auto Read = [&](const Record& layout) { return ReadBigEndianRecord(file, layout.size, layout.layout); };
    // A stream may be moved past its end, where its next read fails.
    auto Skip = [&](std::uint32_t count) {
        return file.get_read_pos() + count <= file_size_ && file.advance_read_pos(count) == 0;
    };
    // Set for a version, mode or depth that is not read, so that `ReadMergedPicture` can tell such
    // a file from a damaged one.
    unsupported_ = false;

    const auto head = Read(kFileHeader);
    // Fewer than 26 bytes: the signature decides whether this is a short PSD file or no PSD file.
    if (!head) {
        if (!StartsAsPsd()) return Refuse("ReadFile Error", kNotAPsdFile);
        return RefuseCut("ReadFile Error", "its header, which takes " + Bytes(kFileHeader.size));
    }
    if ((*head)[header::kSignature] != kSignature)
        return Refuse("GrabZizovav: File is not a PSD file", kNotAPsdFile);
    if ((*head)[header::kVersion] != kVersion) {
        unsupported_ = true;
        return Refuse("GrabZizovav: File with a bad PSD version",
                      "It is a PSD file of version " + std::to_string((*head)[header::kVersion]) +
                          ", which is not read; save it as a PSD file of version 1");
    }
    if (!CheckModeAndDepth((*head)[header::kMode], (*head)[header::kDepth], merged)) {
        unsupported_ = true;
        return false;
    }
    channels_ = (*head)[header::kChannels];
    height_ = Signed((*head)[header::kHeight]);
    width_ = Signed((*head)[header::kWidth]);

    // Each section after the header begins with its length.
    const auto Section = [&](const char* name, std::int64_t at, std::optional<std::uint32_t> length) {
        // `length` is empty where the length itself could not be read.
        std::string part = std::string(name) + " at byte " + std::to_string(at);
        if (length) part += ", which gives a length of " + Bytes(*length) + " (field length)";
        return part;
    };
    std::int64_t at = file.get_read_pos();
    const auto color_data = Read(kLength);
    if (!color_data || file.get_read_pos() + (*color_data)[0] > file_size_ ||
        !ReadColourModeData((*color_data)[0]))
        return RefuseCut(
            "GrabZizovav: File failed to skip color model data",
            Section("its colour mode data", at, color_data ? std::optional((*color_data)[0]) : std::nullopt));
    at = file.get_read_pos();
    const auto resources = Read(kLength);
    if (!resources || !Skip((*resources)[0]))
        return RefuseCut(
            "GrabZizovav: File failed to skip Image Resources Data",
            Section("its image resources", at, resources ? std::optional((*resources)[0]) : std::nullopt));

    at = file.get_read_pos();
    const auto layer_and_mask = Read(kLength);
    if (!layer_and_mask)
        return RefuseCut("GrabZizovav: Failed to read length of layer and mask info.",
                         Section("its layer and mask information", at, std::nullopt));
    layerSection_ = file.get_read_pos();
    // The merged picture follows the section, so this is also the section's end; the two offsets
    // are equal where the section is empty.
    mergedOffset_ = layerSection_ + (*layer_and_mask)[0];
    sectionCut_.clear();
    if (mergedOffset_ > file_size_) {
        const std::string part = Section("its layer and mask information", at, (*layer_and_mask)[0]);
        if (merged) return RefuseCut("GrabZizovav: Layer and mask info runs past the end of the file.", part);
        // The layers' records and data are read as far as they go, to name the one where the file ends.
        sectionCut_ = part;
    }
    return true;
}

// Reads the sections, then the records of all layers, then checks the data that follows them.
// `dataOffset_` and `layers_` are what the drawing methods later go by.
bool CPsdParser_Impl_PSDParse::Parse(MediaInfo& record) {
    rt_stream& file = *reader_;
    auto Read = [&](const Record& layout) { return ReadBigEndianRecord(file, layout.size, layout.layout); };

    if (!ReadSectionsBeforeLayers()) return false;
    // A file whose section has no length is flat, and parses well with no stills; a section that
    // is there but counts no layers is refused below.
    if (mergedOffset_ == layerSection_) {
        dataOffset_ = file.get_read_pos();
        return true;
    }
    const std::string layer_info_part =
        "its layer information at byte " + std::to_string(file.get_read_pos());
    const auto layer_info = Read(kLength);
    if (!layer_info) return RefuseCut("GrabZizovav: Failed to read length of layers info.", layer_info_part);
    std::int32_t count = 0;
    if ((*layer_info)[0] != 0) {
        // Sixteen bits, signed: 0xFFFD is -3, and means three layers.
        const auto stored = Read(kLayerCount);
        if (!stored) return RefuseCut("GrabZizovav: Failed to read number of layers.", layer_info_part);
        // A negative count says that the first alpha channel is the merged picture's transparency.
        count = std::abs(static_cast<std::int16_t>((*stored)[0]));
    }
    if (count == 0) return Refuse("GrabZizovav: File has no Layers.", "It has no layers");

    // Layers are numbered from 1, in messages and for `GetLayerPixmap`, so layer n is `layers_[n -
    // 1]`.
    for (std::int32_t index = 1; index <= count; ++index) {
        PsdLayerRecord layer;
        if (!ReadLayerRecord(static_cast<std::uint32_t>(index), layer)) {
            dataOffset_ = file.get_read_pos();
            return false;
        }
        StillImageInfo still;
        still.index = layer.index;
        still.name = layer.name;
        still.wideName = layer.wideName;
        still.x = layer.left;
        still.y = layer.top;
        still.width = layer.width;
        still.height = layer.height;
        still.depth = kLayerDepth;
        record.stills.push_back(std::move(still));
        ++record.imageCount;
        layers_.push_back(std::move(layer));
    }
    // The channel data starts right after the last record, layer by layer in the records' order.
    dataOffset_ = file.get_read_pos();
    if (!CheckChannelData()) return false;
    // Asked last: where the cut falls within a layer's data, the check above has already named
    // that layer.
    if (!sectionCut_.empty())
        return RefuseCut("GrabZizovav: Layer and mask info runs past the end of the file.", sectionCut_);
    return true;
}

// Reads the part of a record before its blend fields: 18 bytes, then 6 for each channel. The
// layer's index is set first, as the messages name the layer by it.
bool CPsdParser_Impl_PSDParse::ReadLayerBounds(std::uint32_t index, std::int64_t at, PsdLayerRecord& layer) {
    rt_stream& file = *reader_;
    constexpr const char* kUnread = "GrabZizovav: Failed to read layer info header.";
    layer.index = index;
    const auto Cut = [&] { return RefuseCut(kUnread, RecordOf(layer, at)); };
    const auto bounds = ReadBigEndianRecord(file, kLayerBounds.size, kLayerBounds.layout);
    if (!bounds) return Cut();
    // Held in 64 bits, since the difference of two 32-bit corners can overflow 32.
    const std::int64_t top = Signed((*bounds)[0]);
    const std::int64_t left = Signed((*bounds)[1]);
    const std::int64_t bottom = Signed((*bounds)[2]);
    const std::int64_t right = Signed((*bounds)[3]);
    if (bottom < top || right < left || bottom - top > kLargestExtent || right - left > kLargestExtent)
        return RefuseRecord(
            "GrabZizovav: Layer with a bad rectangle.", RecordOf(layer, at),
            {"gives a rectangle of top " + std::to_string(top) + ", left " + std::to_string(left) +
                 ", bottom " + std::to_string(bottom) + " and right " + std::to_string(right),
             "rectangle",
             ", where a layer's bottom and right lie at or past its top and left, at most " +
                 std::to_string(kLargestExtent) + " pixels from them"});
    // Refused before the loop below writes an entry for each channel.
    if ((*bounds)[4] > PsdLayerRecord::kMostChannels)
        return RefuseRecord("GrabZizovav: Too many Channels.", RecordOf(layer, at),
                            {"gives " + std::to_string((*bounds)[4]) + " channels", "number of channels",
                             ", where a layer of colours, transparency and masks has " +
                                 std::to_string(PsdLayerRecord::kMostChannels) + " at most"});
    if (bottom > top && right > left && !platform::media::FitsStillBudget(right - left, bottom - top)) {
        return Refuse("GrabZizovav: Layer too large.",
                      "Layer " + std::to_string(index) + " is " + std::to_string(right - left) + " x " +
                          std::to_string(bottom - top) + " pixels, more than a still may have");
    }

    layer.top = static_cast<std::int32_t>(top);
    layer.left = static_cast<std::int32_t>(left);
    layer.width = static_cast<std::int32_t>(right - left);
    layer.height = static_cast<std::int32_t>(bottom - top);
    layer.channelCount = (*bounds)[4];
    for (std::size_t i = 0; i < layer.channelCount; ++i) {
        const auto entry = ReadBigEndianRecord(file, kChannelEntry.size, kChannelEntry.layout);
        if (!entry) return Cut();
        // The cast makes the stored 0xFFFF the -1 of `kAlphaChannel`.
        layer.channels[i] = {static_cast<std::int16_t>((*entry)[0]), (*entry)[1]};
    }
    return true;
}

// Reads one record: bounds, blend fields, mask data, blending ranges, name, then blocks of
// additional information. The lengths inside it are held against the end of the extra data, and on
// success the reader stands at the next record.
bool CPsdParser_Impl_PSDParse::ReadLayerRecord(std::uint32_t index, PsdLayerRecord& layer) {
    rt_stream& file = *reader_;
    constexpr const char* kUnread = "GrabZizovav: Failed to read layer info header.";
    const std::int64_t at = file.get_read_pos();
    const auto Cut = [&] { return RefuseCut(kUnread, RecordOf(layer, at)); };
    if (!ReadLayerBounds(index, at, layer)) return false;

    // The blend record is 20 bytes, but its last 4, the length of the mask data, already belong to
    // the extra data, which therefore starts 16 bytes in.
    const std::int64_t extra_start = file.get_read_pos() + blend::kExtraDataStart;
    const auto blending = ReadBigEndianRecord(file, kBlendInformation.size, kBlendInformation.layout);
    if (!blending) return Cut();
    const std::int64_t extra_end = extra_start + (*blending)[blend::kExtraDataLength];
    // Words the failure by its cause: extra data that reaches past the end of the file is a cut,
    // otherwise its length is too small for what it holds.
    const auto ExtraData = [&](const char* diagnostic) {
        const std::uint32_t length = (*blending)[blend::kExtraDataLength];
        const std::int64_t taken = file.get_read_pos() - extra_start;
        if (extra_end > file_size_)
            return RefuseCut(diagnostic, RecordOf(layer, at) + ", which gives its extra data a length of " +
                                             Bytes(length) + " (field extra data length)");
        return RefuseRecord(diagnostic, RecordOf(layer, at),
                            {"gives its extra data a length of " + Bytes(length), "extra data length",
                             ", where its mask, blending ranges and name take " + Bytes(taken)});
    };
    const std::int64_t mask_end = file.get_read_pos() + (*blending)[blend::kMaskDataLength];
    if (mask_end > extra_end || file.advance_read_pos((*blending)[blend::kMaskDataLength]) != 0)
        return RefuseRecord(kUnread, RecordOf(layer, at),
                            {"gives its mask data a length of " + Bytes((*blending)[blend::kMaskDataLength]),
                             "layer mask data length",
                             ", where its extra data holds " + Bytes(extra_end - file.get_read_pos())});
    layer.opacity = static_cast<std::uint8_t>((*blending)[blend::kOpacity]);
    layer.hidden = ((*blending)[blend::kFlags] & blend::kHidden) != 0;
    const auto ranges = ReadBigEndianRecord(file, kLength.size, kLength.layout);
    if (!ranges) return ExtraData(kUnread);
    if (file.get_read_pos() + (*ranges)[0] > extra_end || file.advance_read_pos((*ranges)[0]) != 0)
        return RefuseRecord(
            kUnread, RecordOf(layer, at),
            {"gives its blending ranges a length of " + Bytes((*ranges)[0]), "blending ranges length",
             ", where its extra data holds " + Bytes(extra_end - file.get_read_pos())});

    std::uint8_t name_length = 0;
    if (!file.read({&name_length, 1}).moved_all(1)) return ExtraData(kUnread);
    // The length byte and the name together are padded to a multiple of 4: a name of 5 takes 6
    // bytes and 2 of padding, 8 in all. A name of 3 comes to 4 as it is, where the outer remainder
    // turns a padding of 4 into 0.
    const std::int64_t padded =
        1 + name_length + (kNamePadding - (1 + name_length) % kNamePadding) % kNamePadding;
    // The length byte has been read, so the name's field began one byte back.
    if (file.get_read_pos() - 1 + padded > extra_end)
        return RefuseRecord(kUnread, RecordOf(layer, at),
                            {"gives its name a length of " + Bytes(name_length), "layer name",
                             ", where its extra data holds " + Bytes(extra_end - file.get_read_pos() + 1) +
                                 " for its name and what follows"});
    std::string name(name_length, '\0');
    if (!file.read({reinterpret_cast<std::uint8_t*>(name.data()), name.size()}).moved_all(name.size()))
        return ExtraData(kUnread);
    if (file.advance_read_pos(padded - 1 - name_length) != 0) return ExtraData(kUnread);
    // Cut at a zero byte or at 31 characters, whichever comes first; with no zero, `find` gives
    // `npos` and 31 wins.
    layer.name = name.substr(0, std::min(name.find('\0'), kLongestName));

    if (!ReadAdditionalLayerInformation(extra_end, layer)) return false;
    // The extra data's length, not its blocks, says where the next record begins; what it holds must fit.
    if (file.get_read_pos() > extra_end || extra_end > file_size_ || file.set_read_pos(extra_end) != 0)
        return ExtraData(kUnread);
    return true;
}

// Takes the wide name and the section type from the blocks that hold them, and steps over the
// rest. Running out of blocks is no failure, and neither is a name or type that cannot be read; a
// block reaching past `end` is.
bool CPsdParser_Impl_PSDParse::ReadAdditionalLayerInformation(std::int64_t end, PsdLayerRecord& layer) {
    rt_stream& file = *reader_;
    // A block's header takes 12 bytes; fewer than that are left for the caller to pass over.
    while (file.get_read_pos() + kLength.size + kKeyAndLength.size <= static_cast<std::uint64_t>(end)) {
        const std::int64_t start = file.get_read_pos();
        const auto signature = ReadBigEndianRecord(file, kLength.size, kLength.layout);
        if (!signature || (*signature)[0] != kAdditionalInformationSignature) {
            // Not a block, so the bytes are given back; the caller moves to the end of the extra
            // data anyway.
            file.set_read_pos(start);
            return true;
        }
        const auto key = ReadBigEndianRecord(file, kKeyAndLength.size, kKeyAndLength.layout);
        const std::string block =
            "the block at byte " + std::to_string(start) + " of the extra data of " + LayerNamed(layer);
        if (!key) return RefuseCut("GrabZizovav: Failed to read layer info header.", block);
        // The next block is reached from here by the stored length, so it does not matter how much
        // of this one is read.
        const std::int64_t data = file.get_read_pos();
        if ((*key)[0] == kUnicodeNameKey) {
            const auto characters = ReadBigEndianRecord(file, kLength.size, kLength.layout);
            if (characters && (*characters)[0] < kMostWideNameCharacters) {
                const std::uint32_t count = (*characters)[0];
                // A name of 5 characters has the layout "2[5]", five 16-bit units in 10 bytes.
                const std::string layout = "2[" + std::to_string(count) + "]";
                if (const auto units = ReadBigEndianRecord(file, count * 2, layout)) {
                    layer.wideName.assign(units->begin(), units->end());
                    layer.wideName = layer.wideName.substr(0, layer.wideName.find(u'\0'));
                    layer.wideName.resize(std::min(layer.wideName.size(), kLongestWideName));
                }
            }
        }
        if (std::ranges::find(kSectionKeys, (*key)[0]) != std::end(kSectionKeys)) {
            const auto type = ReadBigEndianRecord(file, kLength.size, kLength.layout);
            if (type && (*type)[0] <= kLastSectionType)
                layer.section = static_cast<PsdLayerRecord::Section>((*type)[0]);
        }
        if (data + (*key)[1] > end || file.set_read_pos(data + (*key)[1]) != 0)
            return RefuseRecord("GrabZizovav: Failed to read layer info header.",
                                "the block \"" + KeyText((*key)[0]) + "\" at byte " + std::to_string(start) +
                                    " of the extra data of " + LayerNamed(layer),
                                {"gives a length of " + Bytes((*key)[1]), "length",
                                 ", where the extra data holds " + Bytes(end - data) + " after its header"});
    }
    return true;
}

// Every layer's channels must lie in the file, in a compression that can be read, and unpack to the layer's
// samples at the document's depth, or none of the layers can be trusted to decode.
bool CPsdParser_Impl_PSDParse::CheckChannelData() {
    // An unchanged file that has passed before is not unpacked again; without a version there is
    // no telling, and the check runs.
    if (version_ && CheckedFiles().Contains(path_, *version_)) return true;
    // Runs over the channels of all layers, by the lengths in their records.
    std::int64_t position = dataOffset_;
    for (const PsdLayerRecord& layer : layers_) {
        std::size_t number = 0;
        for (const PsdLayerRecord::Channel& channel : layer.Channels()) {
            const std::uint32_t length = channel.length;
            const std::string which = "channel " + std::to_string(++number) + " of " + LayerNamed(layer);
            // Also keeps the subtraction of the code's size below from wrapping.
            if (length < kCompressionCodeSize)
                return RefuseRecord(
                    "GrabZizovav: Layer channel data is too short.", "the record of " + LayerNamed(layer),
                    {"gives its channel " + std::to_string(number) + " a length of " + Bytes(length),
                     "channel data length", ", where its compression code alone takes 2"});
            if (position + length > file_size_)
                return RefuseCut("GrabZizovav: Layer channel data runs past the end of the file.",
                                 "the data of " + which + " at byte " + std::to_string(position) +
                                     ", whose record gives it a length of " + Bytes(length) +
                                     " (field channel data length)");
            reader_->set_read_pos(position);
            const auto code = ReadBigEndianRecord(*reader_, kLayerCount.size, kLayerCount.layout);
            if (!code || !IsReadableCompression(static_cast<std::uint16_t>((*code)[0])))
                return Refuse("GrabZizovav: Layer channel data is compressed in a way that cannot be read.",
                              "Its layers are compressed in a way that is not read");
            // Raw data of the layer's size holds its samples, whatever they are.
            const bool raw_and_whole = (*code)[0] == kRawCompression &&
                                       length - kCompressionCodeSize >= sampleBytes_ * Samples(layer);
            // A layer of 100 x 50 at 16 bits holds 10000 bytes, so raw data of length 10002 or
            // more passes without being unpacked; the other channels that are drawn are unpacked
            // to see that they can be.
            if (IsReadChannel(channel.id) && !raw_and_whole && !CheckSamples(layer, position, length))
                return false;
            // By the recorded length, whatever the unpacking used, as the next channel starts
            // there.
            position += length;
        }
    }
    // Reached when no channel failed. A file written within the last second is left out, and is
    // checked again next time.
    if (version_ && IsSettled(*version_)) CheckedFiles().Add(path_, *version_);
    return true;
}

// A channel is unpacked whole, and what it unpacks to dropped: its pixels are unpacked again when they are
// drawn. Some tools write a layer of 8 bits a channel into a document of 16, which is damaged too: such a
// channel comes to its rows of 8-bit samples exactly, and is named for that.
bool CPsdParser_Impl_PSDParse::CheckSamples(const PsdLayerRecord& layer, std::int64_t position,
                                            std::uint32_t length) {
    // Goes back to the compression code at each call, as an earlier try has moved the reader.
    const auto Unpacks = [&](std::uint32_t sample_bytes) {
        std::vector<std::uint8_t> plane;
        return reader_->set_read_pos(position) == 0 &&
               ReadChannelData(*reader_, length, layer.width, layer.height, sample_bytes, plane);
    };
    if (layer.width == 0 || layer.height == 0 || Unpacks(sampleBytes_)) return true;
    if (sampleBytes_ > 1 && Unpacks(1))
        return Refuse(
            "GrabZizovav: Layer channel data of 8 bits in a file of 16.",
            "Its layer \"" + layer.name +
                "\" holds 8 bits a channel where the file holds 16, and is damaged; save the template "
                "again at one depth");
    return Refuse("GrabZizovav: Layer channel data cannot be unpacked.",
                  "Its layer \"" + layer.name +
                      "\" is damaged: its pixels cannot be unpacked; save the template again");
}

// Works without `GetMediaInfo`, reading the header and sections again, and takes the colours from
// the merged picture that ends the file.
platform::media::MediaStatus CPsdParser_Impl_PSDParse::ReadMergedPicture(
    platform::media::StillPixels& pixels) {
    using platform::media::MediaStatus;
    failure_.clear();
    if (!reader_ || reader_->set_read_pos(0) != 0) return MediaStatus::ReadFailed;
    if (!ReadSectionsBeforeLayers(true)) {
        if (failure_ == kNotAPsdFile) return MediaStatus::NotRecognised;
        return unsupported_ ? MediaStatus::Unsupported : MediaStatus::InvalidData;
    }
    const std::uint32_t colours = mode_ == kCmykMode ? 4 : mode_ == kRgbMode ? 3 : 1;
    // `MakePixels` takes a plane for each colour, so fewer channels would send it past the end of
    // the samples.
    if (channels_ < colours || width_ <= 0 || height_ <= 0) return MediaStatus::InvalidData;
    if (!platform::media::FitsStillBudget(width_, height_) ||
        std::int64_t{width_} * height_ * channels_ > kMostMergedSamples)
        return MediaStatus::TooLarge;
    // Every channel is stored, one after another, under one compression code, as one plane of all their
    // rows would be.
    const std::int64_t room = std::min<std::int64_t>(file_size_ - mergedOffset_, UINT32_MAX);
    std::vector<std::uint8_t> channels;
    // Three channels of 100 x 50 are read as 150 rows of 100.
    if (room < static_cast<std::int64_t>(kCompressionCodeSize) || reader_->set_read_pos(mergedOffset_) != 0 ||
        !ReadChannelData(*reader_, static_cast<std::uint32_t>(room), width_,
                         height_ * static_cast<std::int32_t>(channels_), sampleBytes_, channels)) {
        failure_ = "Its merged picture at byte " + std::to_string(mergedOffset_) + ", in the " +
                   Bytes(std::max<std::int64_t>(room, 0)) +
                   " to the end of the file, does not unpack to its " + std::to_string(width_) + " x " +
                   std::to_string(height_) + " pixels of " + std::to_string(channels_) +
                   (channels_ == 1 ? " channel" : " channels");
        return MediaStatus::InvalidData;
    }
    try {
        // Channels beyond the colours mean that the first of them is transparency.
        MakePixels(channels, channels_ > colours, pixels);
    } catch (const std::bad_alloc&) {
        return MediaStatus::OutOfMemory;
    }
    return MediaStatus::Ok;
}

// Takes the samples as full planes, one channel after another, and weaves them into pixels. Planes
// are numbered by the byte of the pixel that they fill.
void CPsdParser_Impl_PSDParse::MakePixels(std::span<const std::uint8_t> channels, bool alpha,
                                          platform::media::StillPixels& pixels) const {
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    const auto Channel = [&](std::size_t index) { return channels.subspan(index * count, count); };
    Planes planes;
    // The first channel goes to red in all modes; for grey and indexed files the other two colours
    // are made from it below.
    planes[kRedByte].assign(Channel(0).begin(), Channel(0).end());
    if (mode_ == kRgbMode || mode_ == kCmykMode) {
        planes[kGreenByte].assign(Channel(1).begin(), Channel(1).end());
        planes[kBlueByte].assign(Channel(2).begin(), Channel(2).end());
    }
    // A CMYK file stores each ink as 255 less its amount: cyan, magenta and yellow take red, green and blue
    // away, and black all three.
    if (mode_ == kCmykMode) {
        // A stored red of 200 under a stored black of 128 gives 200 * 128 / 255 = 100.
        const auto black = Channel(3);
        for (const std::size_t byte : {kRedByte, kGreenByte, kBlueByte})
            for (std::size_t at = 0; at < count; ++at)
                planes[byte][at] = static_cast<std::uint8_t>(planes[byte][at] * black[at] / 255);
    }
    ColourFromFirstChannel(planes);
    if (alpha) {
        // Transparency comes right after the colours, at 4, 3 or 1.
        const auto transparency = Channel(mode_ == kCmykMode ? 4 : mode_ == kRgbMode ? 3 : 1);
        planes[kAlphaByte].assign(transparency.begin(), transparency.end());
    } else {
        planes[kAlphaByte].assign(count, 0xFF);
    }
    pixels.width = width_;
    pixels.height = height_;
    pixels.bgra.resize(count * planes.size());
    for (std::size_t at = 0; at < count; ++at)
        for (std::size_t byte = 0; byte < planes.size(); ++byte)
            pixels.bgra[at * planes.size() + byte] = planes[byte][at];
}

// Looks for layers of an RGB file that bring red alone and whose samples are all under 16, as
// palette indexes would be rather than shades. Needs the layers and `dataOffset_` of a
// `GetMediaInfo` that succeeded.
std::vector<std::uint32_t> CPsdParser_Impl_PSDParse::DarkLayersOfOneChannel() {
    // A palette of sixteen colours is numbered 0 to 15.
    constexpr std::uint8_t kDarkest = 16;
    std::vector<std::uint32_t> dark;
    if (!reader_ || mode_ != kRgbMode) return dark;
    std::int64_t position = dataOffset_;
    for (const PsdLayerRecord& layer : layers_) {
        // Worked out beforehand, as the loop below stops at the red channel and leaves `position`
        // short of the next layer.
        const std::int64_t next = position + layer.DataLength();
        if (Samples(layer) > 0 && layer.HasChannel(kRedChannel) && !layer.HasChannel(kGreenChannel) &&
            !layer.HasChannel(kBlueChannel)) {
            for (const PsdLayerRecord::Channel& channel : layer.Channels()) {
                if (channel.id != kRedChannel) {
                    position += channel.length;
                    continue;
                }
                std::vector<std::uint8_t> plane;
                if (reader_->set_read_pos(position) == 0 &&
                    ReadChannelData(*reader_, channel.length, layer.width, layer.height, sampleBytes_,
                                    plane) &&
                    std::ranges::all_of(plane, [](std::uint8_t sample) { return sample < kDarkest; }))
                    dark.push_back(layer.index);
                break;
            }
        }
        position = next;
    }
    return dark;
}

// The canvas starts at 0, 0 and reaches the farthest right and bottom edges: layers spanning 10 to
// 110 and -20 to 30 make a width of 110.
PiSize CPsdParser_Impl_PSDParse::CanvasSize() const {
    std::int32_t width = 0;
    std::int32_t height = 0;
    for (const PsdLayerRecord& layer : layers_) {
        width = std::max(width, layer.Rect().Right());
        height = std::max(height, layer.Rect().Bottom());
    }
    return {width, height};
}

// `bounds` works both ways: an empty rectangle asks for the area that is not transparent, another
// asks for a crop to it, and the result of the crop is written back. Null leaves the pixmap whole.
// Needs an earlier `GetMediaInfo`.
bool CPsdParser_Impl_PSDParse::GetLayerPixmap(int layer, WinPIPixmap& pixmap, bool full_canvas,
                                              PiRect* bounds) {
    if (!reader_ || layer < 1 || static_cast<std::size_t>(layer) > layers_.size()) return false;
    std::int64_t position = dataOffset_;
    // The records hold lengths and no offsets, so the data of earlier layers is added up.
    for (int earlier = 1; earlier < layer; ++earlier) position += layers_[earlier - 1].DataLength();
    const PsdLayerRecord& wanted = layers_[layer - 1];

    const PiSize size = full_canvas ? CanvasSize() : wanted.Rect().GetSize();
    // The canvas of all layers spans their offsets too, which the header may put anywhere.
    if (size.width > 0 && size.height > 0 && !platform::media::FitsStillBudget(size.width, size.height))
        return false;
    std::array<std::vector<std::uint8_t>, 4> planes;
    // Read before the pixmap is allocated, so damaged data leaves the pixmap as it was.
    if (!ReadPlanes(wanted, position, planes)) return false;
    try {
        pixmap.Allocate(size.width, size.height, kLayerDepth);
        Interleave(wanted, planes, pixmap, full_canvas);
        if (!bounds) return true;
        if (*bounds == PiRect{}) *bounds = ComputeOpaqueBounds(pixmap);
        if (*bounds != pixmap.GetBounds()) *bounds = pixmap.CropToRect(*bounds);
        return true;
    } catch (const QK_X&) {
        // A canvas larger than any pixmap can be.
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Fills a plane for each channel that is read; a channel the layer lacks leaves its plane empty,
// which the code after it takes as absent.
bool CPsdParser_Impl_PSDParse::ReadPlanes(const PsdLayerRecord& layer, std::int64_t position,
                                          Planes& planes) {
    for (const PsdLayerRecord::Channel& channel : layer.Channels()) {
        if (IsReadChannel(channel.id)) {
            // Pixels are stored blue, green, red, alpha, so red, id 0, goes to byte 2, and blue,
            // id 2, to byte 0.
            const std::size_t byte = channel.id == kAlphaChannel ? kAlphaByte : kBlueChannel - channel.id;
            if (reader_->set_read_pos(position) != 0 ||
                !ReadChannelData(*reader_, channel.length, layer.width, layer.height, sampleBytes_,
                                 planes[byte]))
                return false;
        }
        // Also for channels that are not read, such as masks, which may lie between the others.
        position += channel.length;
    }
    ColourFromFirstChannel(planes);
    return true;
}

// A layer of one colour channel, its first, which lands where red does, is grey, or indexes the palette of an
// indexed file: a greyscale file's layers have one, and so have the grey layers that some tools write into an
// RGB file. A layer that brings green or blue too is read as RGB.
void CPsdParser_Impl_PSDParse::ColourFromFirstChannel(Planes& planes) const {
    if (!planes[kGreenByte].empty() || !planes[kBlueByte].empty()) return;
    std::vector<std::uint8_t>& first = planes[kRedByte];
    if (mode_ != kIndexedMode) {
        planes[kGreenByte] = first;
        planes[kBlueByte] = first;
        return;
    }
    constexpr std::size_t kEntries = kIndexedPaletteSize / 3;
    planes[kGreenByte].resize(first.size());
    planes[kBlueByte].resize(first.size());
    for (std::size_t at = 0; at < first.size(); ++at) {
        // Index 7 takes red from entry 7, green from 256 + 7 = 263 and blue from 512 + 7 = 519; a
        // byte cannot reach past its 256.
        const std::uint8_t index = first[at];
        planes[kGreenByte][at] = palette_[kEntries + index];
        planes[kBlueByte][at] = palette_[2 * kEntries + index];
        first[at] = palette_[index];
    }
}

// Goes over the pixels of the pixmap rather than the layer's, so what lies outside the layer is
// filled as well. With `on_canvas` the layer keeps its offset; without it the layer's corner is at
// 0, 0.
void CPsdParser_Impl_PSDParse::Interleave(const PsdLayerRecord& layer, const Planes& planes,
                                          WinPIPixmap& pixmap, bool on_canvas) {
    const PiRect place = on_canvas ? layer.Rect() : PiRect{PiPoint{0, 0}, layer.Rect().GetSize()};
    PiRect visible = place;
    // Drops the parts of the layer that hang over the canvas, such as those at negative offsets.
    visible.ClipTo(pixmap.GetBounds());
    const bool has_alpha = !planes[kAlphaByte].empty();
    PixLock lock(pixmap);
    for (std::int32_t y = 0; y < pixmap.GetHeight(); ++y) {
        cancel_request::Poll();
        std::uint8_t* line = pixmap.GetScanLine(pixmap.RowOfLine(y));
        for (std::int32_t x = 0; x < pixmap.GetWidth(); ++x) {
            std::uint8_t* pixel = line + x * 4;
            const bool inside =
                x >= visible.Left() && x < visible.Right() && y >= visible.Top() && y < visible.Bottom();
            if (!inside) {
                // White, and transparent.
                std::fill_n(pixel, kAlphaByte, std::uint8_t{0xFF});
                pixel[kAlphaByte] = 0;
                continue;
            }
            // Counted from the layer's own corner, not the clipped one: for a layer at left -20,
            // column 0 of the canvas is its column 20.
            const std::size_t at =
                static_cast<std::size_t>(y - place.Top()) * layer.width + (x - place.Left());
            for (std::size_t byte = 0; byte < planes.size(); ++byte) {
                if (!planes[byte].empty()) pixel[byte] = planes[byte][at];
            }
            // A layer without transparency covers its rectangle, as a background does.
            if (!has_alpha) pixel[kAlphaByte] = 0xFF;
        }
    }
}
