// The tags of an FLV file, walked for the first that is damaged.
//
// An FLV file (Adobe's FLV and F4V file format specification, version 10.1, annex E) is a header of 9 bytes
// or more, then tags, each after a 4-byte size of the tag before it: a tag is a header of 11 bytes (its
// type, the size of its data in 24 bits, a time stamp and a stream id) and its data. The first tag is most
// often the script data of "onMetaData", whose values are in AMF0.

#include "platform/media/flv_tags.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/media/byte_window.h"
#include "platform/media/media_input.h"

namespace platform::media {
namespace {

constexpr std::size_t kFileHeader = 9;
constexpr std::size_t kDataOffsetAt = 5;
constexpr std::size_t kTagHeader = 11;
constexpr std::size_t kPreviousTagSize = 4;
constexpr std::uint8_t kTypeMask = 0x1F;  // above it, the filter bit and two reserved bits
constexpr std::uint8_t kAudioTag = 8;
constexpr std::uint8_t kVideoTag = 9;
constexpr std::uint8_t kScriptTag = 18;
// Beyond this the walk stops without a word: a film of hours has some hundreds of thousands.
constexpr std::uint64_t kMostTags = std::uint64_t(1) << 22;

std::size_t ReadAt(MediaInput& input, std::uint64_t at, std::span<std::uint8_t> out) {
    const Result<std::size_t> read = input.ReadAt(static_cast<std::int64_t>(at), out);
    return read.error == 0 ? read.value : 0;
}

/// The offset of the first tag's size, which the file's header gives; nothing where it is no FLV file.
std::optional<std::uint64_t> DataOffset(MediaInput& input) {
    std::array<std::uint8_t, kFileHeader> head{};
    if (ReadAt(input, 0, head) < kFileHeader || std::memcmp(head.data(), "FLV", 3) != 0) return std::nullopt;
    return BigEndian(std::span(head).subspan(kDataOffsetAt, 4));
}

std::string TagNamed(std::uint8_t type, std::uint64_t at) {
    const std::string where = "tag at byte " + std::to_string(at);
    switch (type) {
        case kAudioTag: return "audio " + where;
        case kVideoTag: return "video " + where;
        case kScriptTag: return "script data " + where;
        default: return where;
    }
}

/// Where in a tag's data the tags that follow it begin, as a size that repeats the tag's own up to there and
/// the header of a tag after it show; nothing where its data holds no such place.
std::optional<std::uint64_t> TagsWithin(MediaInput& input, std::uint64_t at, std::uint64_t size) {
    // The data size is of 24 bits, so this reads 16 MB at most.
    std::vector<std::uint8_t> data(size);
    data.resize(ReadAt(input, at + kTagHeader, data));
    for (std::size_t held = 0; held + kPreviousTagSize < data.size(); ++held) {
        const std::uint8_t next = data[held + kPreviousTagSize] & kTypeMask;
        if (BigEndian(std::span(data).subspan(held, kPreviousTagSize)) == held + kTagHeader &&
            (next == kAudioTag || next == kVideoTag || next == kScriptTag))
            return held;
    }
    return std::nullopt;
}

/// Damage that a walk finds; `misread` where the readers take the file wrong whatever its length, as they
/// take the tags within a tag's data for its data.
struct Damage {
    HeaderFieldFault fault;
    bool misread = false;
};

/// A tag whose data ends the file without the size that follows every tag: a file cut short after it, or
/// a size of damage that took in the tags after it.
Damage EndWithoutTagSize(MediaInput& input, std::uint64_t at, std::uint8_t type, std::uint64_t size,
                         std::size_t read) {
    if (const std::optional<std::uint64_t> held = TagsWithin(input, at, size))
        return {
            GivenSize(TagNamed(type, at), size, "DataSize",
                      ", which takes in the rest of the file, where the tags that follow it begin after " +
                          std::to_string(*held) + " of them"),
            true};
    return {{"the file ends after " + std::to_string(at + kTagHeader + size + read) + " bytes: its " +
                 TagNamed(type, at) + " is followed by " + std::to_string(read) +
                 " of the 4 bytes of its size",
             "PreviousTagSize", ""}};
}

std::optional<Damage> TagDamage(MediaInput& input, std::uint64_t at, std::uint64_t file_size) {
    const std::uint64_t left = file_size - at;
    std::array<std::uint8_t, kTagHeader> head{};
    if (left < kTagHeader || ReadAt(input, at, head) < kTagHeader)
        return Damage{{"the tag at byte " + std::to_string(at) + " is cut in its header", "TagType, DataSize",
                       ", where the file holds " + std::to_string(left) + " of its 11 bytes"}};
    const std::uint8_t type = head[0] & kTypeMask;
    if (type != kAudioTag && type != kVideoTag && type != kScriptTag)
        return Damage{{"its tag at byte " + std::to_string(at) + " gives the type " + std::to_string(type),
                       "TagType", ", where a tag is of audio (8), video (9) or script data (18)"}};
    const std::uint64_t size = BigEndian(std::span(head).subspan(1, 3));
    if (size > left - kTagHeader)
        return Damage{GivenSize(TagNamed(type, at), size, "DataSize",
                                ", where the file holds " + std::to_string(left - kTagHeader) + " more")};
    std::array<std::uint8_t, kPreviousTagSize> after{};
    const std::uint64_t end = at + kTagHeader + size;
    if (const std::size_t read = ReadAt(input, end, after); read < kPreviousTagSize)
        return EndWithoutTagSize(input, at, type, size, read);
    // Either size may be the damaged one; what follows a size of damage is no size at all.
    if (BigEndian(after) != size + kTagHeader)
        return Damage{GivenSize(TagNamed(type, at), size, "DataSize",
                                ", which the size that follows its data does not repeat")};
    return std::nullopt;
}

/// Reads AMF0 values from the data of a script tag, as far as a number of its "onMetaData".
class MetaData {
public:
    explicit MetaData(std::span<const std::uint8_t> data) : data_(data) {}

    /// The number that "onMetaData" gives for `name`, such as "duration" or "filesize".
    std::optional<double> Value(std::string_view name) {
        constexpr std::uint8_t kString = 0x02, kObject = 0x03, kEcmaArray = 0x08;
        if (Byte() != kString || Text() != "onMetaData") return std::nullopt;
        const std::uint8_t kind = Byte();
        if (kind == kEcmaArray) {
            at_ += 4;  // its count, which writers do not always keep
        } else if (kind != kObject) {
            return std::nullopt;
        }
        while (at_ < data_.size()) {
            const std::string_view key = Text();
            if (key.empty()) return std::nullopt;  // the object's end, or damage
            if (key == name) return Number();
            if (!SkipValue()) return std::nullopt;
        }
        return std::nullopt;
    }

private:
    std::uint8_t Byte() { return at_ < data_.size() ? data_[at_++] : 0; }

    std::uint64_t Unsigned(std::size_t bytes) {
        if (data_.size() - at_ < bytes || at_ > data_.size()) {
            at_ = data_.size();
            return 0;
        }
        const std::uint64_t value = BigEndian(data_.subspan(at_, bytes));
        at_ += bytes;
        return value;
    }

    std::string_view Text() {
        const std::size_t length = Unsigned(2);
        if (data_.size() - at_ < length) {
            at_ = data_.size();
            return {};
        }
        const std::string_view text(reinterpret_cast<const char*>(data_.data() + at_), length);
        at_ += length;
        return text;
    }

    std::optional<double> Number() {
        constexpr std::uint8_t kNumber = 0x00;
        if (Byte() != kNumber || data_.size() - at_ < 8) return std::nullopt;
        return std::bit_cast<double>(Unsigned(8));
    }

    /// Skips a value of the kinds that come before a duration or a file size; false for one that it does
    /// not know.
    bool SkipValue() {
        switch (Byte()) {
            case 0x00: at_ += 8; return true;   // a number
            case 0x01: at_ += 1; return true;   // a boolean
            case 0x02: Text(); return true;     // a string
            case 0x05:                          // null
            case 0x06: return true;             // undefined
            case 0x0B: at_ += 10; return true;  // a date and its time zone
            default: return false;
        }
    }

    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

/// A positive number that the metadata of an FLV file's first tag gives for `name`; nothing where the file
/// is no FLV file or its first tag gives none.
std::optional<double> MetaDataValue(MediaInput& input, std::string_view name) {
    // More than an "onMetaData" holds before its duration, with the keyframes' lists that some writers add.
    constexpr std::uint64_t kLargestMetaData = 1 << 20;
    const std::optional<std::uint64_t> offset = DataOffset(input);
    if (!offset) return std::nullopt;
    std::array<std::uint8_t, kTagHeader> head{};
    const std::uint64_t at = *offset + kPreviousTagSize;
    if (ReadAt(input, at, head) < kTagHeader || (head[0] & kTypeMask) != kScriptTag) return std::nullopt;
    const std::uint64_t size = std::min(BigEndian(std::span(head).subspan(1, 3)), kLargestMetaData);
    std::vector<std::uint8_t> data(size);
    data.resize(ReadAt(input, at + kTagHeader, data));
    const std::optional<double> value = MetaData(data).Value(name);
    if (!value || !std::isfinite(*value) || *value <= 0.0) return std::nullopt;
    return value;
}

/// An audio tag's first byte: its format in the high 4 bits, then its rate in 2, its sample size and
/// whether it is stereo. The readers make a track of each format and sample size that a file's tags give;
/// the rate and the channels they take from the first tag, or from the sound's own header.
struct SoundFlags {
    std::uint64_t at = 0;
    std::uint8_t flags = 0;

    int Format() const { return flags >> 4; }
    int Bits() const { return (flags & 0x02) != 0 ? 16 : 8; }
};

/// An audio tag whose format or sample size is not the one of the audio tag before it, which the one sound
/// of an FLV file keeps throughout.
std::optional<HeaderFieldFault> SoundChange(const SoundFlags& before, const SoundFlags& tag) {
    const std::string gives = "its audio tag at byte " + std::to_string(tag.at) + " gives ";
    const std::string where =
        ", where the audio tag at byte " + std::to_string(before.at) + " before it gives ";
    if (tag.Format() != before.Format())
        return HeaderFieldFault{gives + "the sound format " + std::to_string(tag.Format()), "SoundFormat",
                                where + std::to_string(before.Format())};
    if (tag.Bits() != before.Bits())
        return HeaderFieldFault{gives + "samples of " + std::to_string(tag.Bits()) + " bits", "SoundSize",
                                where + std::to_string(before.Bits())};
    return std::nullopt;
}

/// A file shorter than the "filesize" of its metadata, as one cut where a tag ends is.
std::optional<HeaderFieldFault> CutShort(MediaInput& input, std::uint64_t offset, std::uint64_t file_size) {
    const std::optional<double> promised = MetaDataValue(input, "filesize");
    if (!promised || *promised <= static_cast<double>(file_size)) return std::nullopt;
    return HeaderFieldFault{"the file ends after " + std::to_string(file_size) +
                                " bytes: its metadata at byte " + std::to_string(offset + kPreviousTagSize) +
                                " gives a file size of " +
                                std::to_string(static_cast<std::uint64_t>(*promised)) + " bytes",
                            "filesize", ""};
}

/// The first damage of an FLV file; with `misread_only`, nothing unless it is of the damage that the readers
/// take wrong whatever the file's length.
std::optional<HeaderFieldFault> FirstDamage(MediaInput& input, bool misread_only) {
    const std::optional<std::uint64_t> offset = DataOffset(input);
    if (!offset) return std::nullopt;
    const std::int64_t signed_size = input.Size();
    if (signed_size < 0) return std::nullopt;
    const auto file_size = static_cast<std::uint64_t>(signed_size);
    if (*offset < kFileHeader || *offset > file_size) {
        if (misread_only) return std::nullopt;
        return GivenSize("header", *offset, "DataOffset",
                         *offset < kFileHeader ? ", where a header holds 9 bytes at least"
                                               : ", where the file holds " + std::to_string(file_size));
    }
    std::uint64_t tags = 0;
    std::optional<SoundFlags> sound;
    for (std::uint64_t at = *offset + kPreviousTagSize; at < file_size && ++tags <= kMostTags;) {
        if (std::optional<Damage> damage = TagDamage(input, at, file_size)) {
            if (misread_only && !damage->misread) return std::nullopt;
            return std::move(damage->fault);
        }
        std::array<std::uint8_t, 4> head{};
        if (ReadAt(input, at, head) < head.size()) break;
        const std::uint64_t size = BigEndian(std::span(head).subspan(1, 3));
        if ((head[0] & kTypeMask) == kAudioTag && size > 0) {
            SoundFlags tag{.at = at};
            if (ReadAt(input, at + kTagHeader, std::span(&tag.flags, 1)) < 1) break;
            if (sound) {
                if (std::optional<HeaderFieldFault> fault = SoundChange(*sound, tag)) return fault;
            }
            sound = tag;
        }
        at += kTagHeader + size + kPreviousTagSize;
    }
    return misread_only ? std::nullopt : CutShort(input, *offset, file_size);
}

}  // namespace

std::optional<HeaderFieldFault> FindFlvDamage(MediaInput& input) { return FirstDamage(input, false); }

std::optional<HeaderFieldFault> FindFlvMisreadTag(MediaInput& input) { return FirstDamage(input, true); }

std::optional<double> FlvDeclaredDuration(MediaInput& input) { return MetaDataValue(input, "duration"); }

}  // namespace platform::media
