/*
 * Replaces the global allocation operators of the test program with counting ones, then checks
 * that reading a thousand map entries leaves the counter unchanged. The entries are filled first,
 * the counter is sampled, and the reading loop adds up each value it gets. That sum proves
 * afterwards that the reads returned what was stored.
 */
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "support/edited_tree.h"

namespace {

// Counts the allocations of the whole test program; a test looks only at the change across what it does.
// Every plain form is replaced, so that each block goes back to the allocator it came from.
std::atomic<std::size_t> allocations{0};

void* Allocate(std::size_t size) noexcept {
    // Relaxed order is enough, because the counter guards no other data and needs nothing but an
    // exact total.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A request for zero bytes must still yield a distinct block, while malloc(0) may return null,
    // which the throwing forms would take for exhausted memory.
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace Stream {
namespace {

TEST(MPEGMap, ReadingAnEntryAllocatesNothing) {
    test::EditedTree<SessionFileEditor> session;
    session->UseStaticStorage(AVTreeNode::kRecursiveStorage);
    const StreamFileEditor stream = session->NewStreamFileWithNextID();
    stream.GetStreamInfo().SetStreamClassType(eStreamClassMPEGMap);
    const MPEGMapEditor map = stream.GetMPEGMap();
    const EntryArray entries = map.GetEntryArray();
    constexpr std::uint32_t kEntries = 1'000;
    for (std::uint32_t index = 0; index < kEntries; ++index) {
        const EntryEditor entry = entries.Append();
        entry.SetBytePos(index * 2048ULL);
        entry.SetPTS(index * 3003);
        // The length is passed explicitly because the text starts with null bytes, at which a
        // plain C string would end. At 52 bytes it exceeds the usual inline buffer of a string, so
        // a getter that returned a copy would show up in the count.
        entry.SetHeaderData(std::string("\0\0\x01\xB3 a sequence header long enough to be on the heap", 52));
        entry.SetPictureStartSize(2);
        entry.SetPictureStart(1, index);
    }

    std::uint64_t sum = 0;
    // Sampled after the filling loop, whose allocations are allowed.
    const std::size_t before = allocations.load();
    for (std::uint32_t index = 0; index < kEntries; ++index) {
        const EntryEditor entry = entries[index];
        // The 64-bit byte position comes first, so the whole sum is formed in 64 bits. A thousand
        // unset durations of 0xFFFFFFFF would not fit in 32.
        sum += entry.GetBytePos() + entry.GetPTS() + entry.GetDuration() + entry.GetHeaderData().size() +
               entry.GetPictureStartSize() + entry.GetPictureStart(1);
    }
    EXPECT_EQ(allocations.load() - before, 0U);
    const std::uint64_t kSumOfIndices = kEntries * (kEntries - 1ULL) / 2;
    // Entry i contributes 2048i + 3003i + i from its position, PTS and picture start. The unset
    // duration, the 52 header bytes and the 2 picture starts are the same for each entry. The
    // indices 0 to 999 add up to 499500.
    EXPECT_EQ(sum, (2048 + 3003 + 1) * kSumOfIndices + (0xFFFF'FFFFULL + 52 + 2) * kEntries);
}

}  // namespace
}  // namespace Stream
