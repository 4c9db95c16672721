/*
 * Passes a highlight change on to the event callback once, dropping a record that repeats the last
 * one.
 */
#include "preview/players/proof_player.h"

#include "core/errors/qk_x.h"

void ProofPlayer::ReportEvent(const ButtonEventRecord& record, bool* reported) {
    if (reported) *reported = false;
    if (record.SameEventAs(last_event_)) return;
    // Stored before the callback test, so a change that came while no callback was set is not
    // reported later.
    last_event_ = record;
    if (!event_callback_) return;
    if (reported) *reported = true;
    if (const std::int32_t code = event_callback_(record, event_context_); code != 0) QK_X::ThrowDVDErr(code);
}
