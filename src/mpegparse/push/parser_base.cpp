/*
 * Ends parsers and their children, and writes fed bytes to a stream.
 */
#include "mpegparse/push/parser_base.h"

#include <utility>

#include "core/errors/qk_x.h"
#include "core/errors/throw_if_error.h"
#include "storage/rtstream/exact_transfer.h"

namespace MPEGSystemStreamParser {

void Base::FinishOnce() {
    // The flag is set before `Finish` runs, so a nested call does nothing.
    if (!std::exchange(finished_, true)) Finish();
}

std::size_t RTStreamCaptureParser::Consume(ByteSpan bytes) {
    // Without a destination the bytes still count as consumed, so none return to the parent.
    if (!destination_) return bytes.size();
    ThrowIfDVDErr(try_write_exactly(*destination_, bytes));
    return bytes.size();
}

void ChildParsers::FinishAll() {
    for (const auto& [id, child] : children_) child->FinishOnce();
}

}  // namespace MPEGSystemStreamParser
