/*
 * Turns any answer but OK into a thrown `msg::kUserCancel`; with no alert handler installed, both
 * functions therefore throw.
 */
#include "feedback/confirm.h"

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"

void ConfirmOrCancel(const DidedMessage& question, AlertKind kind) {
    if (!DidedSimpleAlert().AskOkCancel(question, kind)) QK_X::Throw(msg::kUserCancel);
}

void ConfirmOrCancel(std::span<const DidedMessage> lines, AlertKind kind) {
    if (!DidedSimpleAlert().AskOkCancelList(lines, kind)) QK_X::Throw(msg::kUserCancel);
}
