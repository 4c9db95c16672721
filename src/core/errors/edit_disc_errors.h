#pragma once

#include "core/errors/qk_x.h"

/// An exception class that stands for one message, so that a caller can catch just that failure.
template <const DidedMessage& kMessage>
class MessageError : public QK_X {
public:
    MessageError() : QK_X(kMessage) {}
};

namespace msg {

inline constexpr auto kInconsistantDisc = DVDMessage(-31200, "EditOnDisc -- disc in inconsistant state.");
inline constexpr auto kCannotEditThisDisc = DVDMessage(-31201, "EditOnDisc -- Cannot edit this disc.");
inline constexpr auto kMustDefragmentThisDisc =
    DVDMessage(-31202, "EditOnDisc -- This disc must be defragmented.");
inline constexpr auto kMustSetLayerBreak =
    DVDMessage(-31203, "DualLayer -- This disc requires a layer break.");
inline constexpr auto kNoDualLayerEOD = DVDMessage(-31204, "EditOnDisc -- Cannot edit a dual layer disc.");
inline constexpr auto kVMGDoesNotFitOnLayer1 =
    DVDMessage(-31205, "EditOnDisc -- VMG does not fit on layer 1.");

}  // namespace msg

/// Failures of editing a recorded disc in place, and of fitting a volume on two layers.
namespace EditDisc {

using errInconsistantDisc = MessageError<msg::kInconsistantDisc>;
using errCannotEditThisDisc = MessageError<msg::kCannotEditThisDisc>;
using errMustDefragmentThisDisc = MessageError<msg::kMustDefragmentThisDisc>;
using errMustSetLayerBreak = MessageError<msg::kMustSetLayerBreak>;
using errNoDualLayerEOD = MessageError<msg::kNoDualLayerEOD>;
using errVMGDoesNotFitOnLayer1 = MessageError<msg::kVMGDoesNotFitOnLayer1>;

}  // namespace EditDisc
