#pragma once

#include "feedback/alert.h"

// Ask whether an operation is to go on, and throw `msg::kUserCancel` unless the user says OK.
void ConfirmOrCancel(const DidedMessage& question, AlertKind kind = AlertKind::Warning);
void ConfirmOrCancel(std::span<const DidedMessage> lines, AlertKind kind = AlertKind::Warning);
