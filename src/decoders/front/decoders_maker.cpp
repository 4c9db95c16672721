/*
 * Makes decoders through a replaceable maker held in a process-wide slot, with CWinDecoders as the
 * default when none is set.
 */
#include "decoders/decoders_maker.h"

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/win_decoders.h"
#include "platform/handler_slot.h"

namespace {

using Slot = platform::HandlerSlot<DecodersMaker>;

}  // namespace

DecodersMaker SetDecodersMaker(DecodersMaker maker) { return Slot::Instance().Exchange(std::move(maker)); }

std::unique_ptr<CAVDecoders> MakeDecoders() {
    const auto maker = Slot::Instance().Get();
    if (!maker) return std::make_unique<CWinDecoders>();
    std::unique_ptr<CAVDecoders> decoders = (*maker)();
    // A maker's null becomes an exception, so callers never receive a null pointer.
    if (!decoders) QK_X::Throw(msg::kNoDecoder);
    return decoders;
}
