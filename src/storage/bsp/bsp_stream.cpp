/*
 * Passes raw bytes to and from standard streams, and aligns by reading or writing as many bytes as
 * the position lacks.
 */
#include "storage/bsp/bsp_stream.h"

#include <istream>
#include <ostream>
#include <vector>

#include "core/util/arithmetic.h"

namespace {

/// A failed stream has the position -1.
std::streamoff GapAfter(std::streamoff position, std::uint32_t alignment) {
    // With an alignment of 4, position 10 gives 2 and position 12 gives 0.
    return position < 0 ? 0 : RoundUpToMultiple(position, alignment) - position;
}

}  // namespace

void BSPRead(std::istream& in, std::span<std::uint8_t> bytes) {
    in.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
}

void BSPWrite(std::ostream& out, std::span<const std::uint8_t> bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
}

void BSPAlignRead(std::istream& in, std::uint32_t alignment) {
    // The gap is read, not sought over, so a stream that ends inside it is marked as failed.
    std::vector<std::uint8_t> gap(GapAfter(in.tellg(), alignment));
    BSPRead(in, gap);
}

void BSPAlignWrite(std::ostream& out, std::uint32_t alignment) {
    BSPWrite(out, std::vector<std::uint8_t>(GapAfter(out.tellp(), alignment)));
}

bool BSPReadFailed(const std::istream& in) { return in.fail(); }
