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

std::optional<HeaderFieldFault> TagDamage(MediaInput& input, std::uint64_t at, std::uint64_t file_size) {
    const std::uint64_t left = file_size - at;
    std::array<std::uint8_t, kTagHeader> head{};
    if (left < kTagHeader || ReadAt(input, at, head) < kTagHeader)
        return HeaderFieldFault{"the tag at byte " + std::to_string(at) + " is cut in its header",
                                "TagType, DataSize",
                                ", where the file holds " + std::to_string(left) + " of its 11 bytes"};
    const std::uint8_t type = head[0] & kTypeMask;
    if (type != kAudioTag && type != kVideoTag && type != kScriptTag)
        return HeaderFieldFault{
            "its tag at byte " + std::to_string(at) + " gives the type " + std::to_string(type), "TagType",
            ", where a tag is of audio (8), video (9) or script data (18)"};
    const std::uint64_t size = BigEndian(std::span(head).subspan(1, 3));
    if (size > left - kTagHeader)
        return GivenSize(TagNamed(type, at), size, "DataSize",
                         ", where the file holds " + std::to_string(left - kTagHeader) + " more");
    // A file may end without the size of its last tag.
    std::array<std::uint8_t, kPreviousTagSize> after{};
    if (ReadAt(input, at + kTagHeader + size, after) < kPreviousTagSize) return std::nullopt;
    // Either size may be the damaged one; what follows a size of damage is no size at all.
    if (BigEndian(after) != size + kTagHeader)
        return GivenSize(TagNamed(type, at), size, "DataSize",
                         ", which the size that follows its data does not repeat");
    return std::nullopt;
}

/// Reads AMF0 values from the data of a script tag, as far as the "duration" of its "onMetaData".
class MetaData {
public:
    explicit MetaData(std::span<const std::uint8_t> data) : data_(data) {}

    std::optional<double> Duration() {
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
            if (key == "duration") return Number();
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

    /// Skips a value of the kinds that come before a duration; false for one that it does not know.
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

}  // namespace

std::optional<HeaderFieldFault> FindFlvDamage(MediaInput& input) {
    const std::optional<std::uint64_t> offset = DataOffset(input);
    if (!offset) return std::nullopt;
    const std::int64_t signed_size = input.Size();
    if (signed_size < 0) return std::nullopt;
    const auto file_size = static_cast<std::uint64_t>(signed_size);
    if (*offset < kFileHeader || *offset > file_size)
        return GivenSize("header", *offset, "DataOffset",
                         *offset < kFileHeader ? ", where a header holds 9 bytes at least"
                                               : ", where the file holds " + std::to_string(file_size));
    std::uint64_t tags = 0;
    for (std::uint64_t at = *offset + kPreviousTagSize; at < file_size && ++tags <= kMostTags;) {
        if (std::optional<HeaderFieldFault> fault = TagDamage(input, at, file_size)) return fault;
        std::array<std::uint8_t, 3> size{};
        if (ReadAt(input, at + 1, size) < size.size()) break;
        at += kTagHeader + BigEndian(size) + kPreviousTagSize;
    }
    return std::nullopt;
}

std::optional<double> FlvDeclaredDuration(MediaInput& input) {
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
    const std::optional<double> duration = MetaData(data).Duration();
    if (!duration || !std::isfinite(*duration) || *duration <= 0.0) return std::nullopt;
    return duration;
}

}  // namespace platform::media
