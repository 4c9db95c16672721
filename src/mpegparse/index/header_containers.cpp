/*
 * Converts header tables between their units in memory and fixed-size records in a file. The
 * constructor reads a whole table in one piece and decodes it in either byte order, while Save
 * encodes little-endian only. Between them the editing methods keep one rule: a completed table
 * ends with a closing unit and takes no additions until RemoveLast has opened it. LoadElement and
 * StoreElement hold what differs between the element types, and must agree on the layout given by
 * the constants.
 */
#include "mpegparse/index/header_containers.h"

#include "core/errors/header_index_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"
#include "storage/rtstream/read_status.h"

using namespace MPEGSystemStreamParser;

namespace {

// A stored unit is the offset, the field index, and the element padded to a multiple of four bytes.
constexpr std::size_t kFieldIndexAt = 8;
constexpr std::size_t kElementAt = 12;
// This gives 20 bytes for a picture, whose element uses 6 of its 8, and 16 bytes for the other two
// kinds.
template <typename Element>
constexpr std::size_t kUnitSize = kElementAt + (std::is_same_v<Element, PictureHeader> ? 8 : 4);

// Within a stored `PictureHeader`.
constexpr std::size_t kTemporalRefAt = 2;
constexpr std::size_t kFieldCountAt = 4;
// One byte holds five values and leaves bit 0 unused. For example, 0x68 is coding type 1,
// structure 3 and top field first, with the other two flags off.
constexpr std::size_t kFlagsAt = 5;

// The lowest bit of each of its flags.
constexpr unsigned kProgressiveFrameBit = 1;
constexpr unsigned kRepeatFirstFieldBit = 2;
constexpr unsigned kTopFieldFirstBit = 3;
constexpr unsigned kStructureBit = 4;  ///< Two bits, for picture_structure less one.
constexpr unsigned kCodingTypeBit = 6;
constexpr unsigned kTwoBits = 3;

template <typename T>
T Load(const std::uint8_t* bytes, StoredByteOrder order) {
    return order == StoredByteOrder::LittleEndian ? LoadLittleEndian<T>(bytes) : LoadBigEndian<T>(bytes);
}

// The general template has no body, so a new element type needs its own specialization here and a
// StoreElement overload.
template <typename Element>
Element LoadElement(const std::uint8_t* bytes, StoredByteOrder order);

template <>
NullElement LoadElement(const std::uint8_t*, StoredByteOrder) {
    return {};
}

template <>
bool LoadElement(const std::uint8_t* bytes, StoredByteOrder) {
    return *bytes != 0;
}

template <>
PictureHeader LoadElement(const std::uint8_t* bytes, StoredByteOrder order) {
    const unsigned flags = bytes[kFlagsAt];
    return {
        .picPosition = Load<std::uint16_t>(bytes, order),
        .temporalRef = Load<std::uint16_t>(bytes + kTemporalRefAt, order),
        .fieldCount = bytes[kFieldCountAt],
        .codingType = static_cast<PictureCodingType>(flags >> kCodingTypeBit),
        .structure = static_cast<PictureStructure>(((flags >> kStructureBit) + 1) & kTwoBits),
        .topFieldFirst = (flags >> kTopFieldFirstBit & 1) != 0,
        .repeatFirstField = (flags >> kRepeatFirstFieldBit & 1) != 0,
        .progressiveFrame = (flags >> kProgressiveFrameBit & 1) != 0,
    };
}

void StoreElement(std::uint8_t*, NullElement) {}

// Only the first byte is written; the padding after it keeps the zeros that Save's buffer starts
// with.
void StoreElement(std::uint8_t* bytes, bool closed_gop) { *bytes = closed_gop; }

void StoreElement(std::uint8_t* bytes, const PictureHeader& picture) {
    StoreLittleEndian(bytes, picture.picPosition);
    StoreLittleEndian(bytes + kTemporalRefAt, picture.temporalRef);
    bytes[kFieldCountAt] = picture.fieldCount;
    bytes[kFlagsAt] = static_cast<unsigned>(picture.codingType) << kCodingTypeBit |
                      ((static_cast<unsigned>(picture.structure) - 1) & kTwoBits) << kStructureBit |
                      picture.topFieldFirst << kTopFieldFirstBit |
                      picture.repeatFirstField << kRepeatFirstFieldBit |
                      picture.progressiveFrame << kProgressiveFrameBit;
}

/// The size comes from a session file, so it is checked before memory is set aside for it.
std::vector<std::uint8_t> ReadTable(rt_stream& file, std::uint64_t offset, std::uint64_t size) {
    const std::uint64_t file_size = file.get_read_pos() + file.read_space();
    // Subtracting avoids a sum of offset and size that could overflow. In a file of 100 bytes, a
    // table of 50 at offset 60 is refused because only 40 remain.
    if (offset <= file_size && size <= file_size - offset) {
        std::vector<std::uint8_t> bytes(size);
        const rt_stream::transfer done = file.read_at(offset, bytes);
        if (IsReadFailure(done.status))
            QK_X::ThrowDVDErr(done.status, "Error reading sorted container from file");
        // A read that succeeds but comes up short falls through to the same error as a table
        // outside the file.
        if (done.count == size) return bytes;
    }
    QK_X::Throw(msg::kContainerReadShort);
}

}  // namespace

template <typename Element>
ContiguousSortedContainer<Element>::ContiguousSortedContainer(rt_stream& file, std::uint64_t offset,
                                                              std::uint32_t entry_count,
                                                              StoredByteOrder order, bool writable)
    : writable_(writable), completed_(true) {
    // The addition is done in 64 bits, so the largest entry count cannot wrap to zero. A picture
    // table of 3 entries reads 4 units, or 80 bytes, and one of no entries still reads its closing
    // unit.
    const std::vector<std::uint8_t> bytes =
        ReadTable(file, offset, (entry_count + std::uint64_t{1}) * kUnitSize<Element>);
    units_.reserve(bytes.size() / kUnitSize<Element>);
    for (std::size_t at = 0; at < bytes.size(); at += kUnitSize<Element>) {
        units_.push_back(
            {{Load<std::uint64_t>(&bytes[at], order), Load<std::uint32_t>(&bytes[at + kFieldIndexAt], order)},
             LoadElement<Element>(&bytes[at + kElementAt], order)});
    }
}

template <typename Element>
void ContiguousSortedContainer<Element>::BeginEdit() {
    modified_ = true;
    if (!writable_) QK_X::Throw(msg::kContainerReadOnly);
}

template <typename Element>
void ContiguousSortedContainer<Element>::Add(const Element& element, const HeaderSortUnit& place) {
    BeginEdit();
    if (completed_) QK_X::Throw(msg::kContainerAlreadyCompleted);
    // Units stay in the order they were added; offsets and field indexes are not checked here.
    units_.push_back({place, element});
}

template <typename Element>
void ContiguousSortedContainer<Element>::RemoveLast() {
    BeginEdit();
    // On a completed table the unit dropped is the closing one, so removing the last real header
    // takes a second call. CompleteEdits has to run again before the table can be saved. An empty
    // table has nothing to drop.
    completed_ = false;
    if (!units_.empty()) units_.pop_back();
}

template <typename Element>
void ContiguousSortedContainer<Element>::CompleteEdits(const HeaderSortUnit& end) {
    // The closing unit goes through Add, which refuses a completed table, so the flag is set
    // afterwards and completing twice throws.
    Add(Element{}, end);
    completed_ = true;
}

template <typename Element>
void ContiguousSortedContainer<Element>::ThrowIfNotCompleted() const {
    if (!completed_) QK_X::Throw(msg::kContainerNotCompleted);
}

template <typename Element>
void ContiguousSortedContainer<Element>::Save(rt_stream& file, std::uint64_t offset) const {
    ThrowIfNotCompleted();
    // The buffer starts out zeroed, which gives the padding bytes a fixed value.
    std::vector<std::uint8_t> bytes(units_.size() * kUnitSize<Element>);
    for (std::uint8_t* at = bytes.data(); const Unit& unit : units_) {
        StoreLittleEndian(at, unit.offset);
        StoreLittleEndian(at + kFieldIndexAt, unit.fieldIndex);
        StoreElement(at + kElementAt, unit.element);
        at += kUnitSize<Element>;
    }
    const rt_stream::transfer done = file.write_at(offset, bytes);
    if (!done.ok()) QK_X::ThrowDVDErr(done.status);
    // A short write throws even when the status is good. The modified flag is left alone on
    // success too, as the caller clears it through MarkSaved once the new location is recorded.
    if (done.count != bytes.size()) QK_X::Throw(msg::kContainerWriteShort);
}

// The member templates are defined in this source file, so each element type used elsewhere has to
// be instantiated here or linking fails.
template class ContiguousSortedContainer<NullElement>;
template class ContiguousSortedContainer<bool>;
template class ContiguousSortedContainer<PictureHeader>;
