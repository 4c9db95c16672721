#pragma once

#include "core/errors/qk_x.h"

/// An exception class that stands for one message, so that a caller can catch just that failure.
template <const DidedMessage& kMessage>
class MessageError : public QK_X {
public:
    MessageError() : QK_X(kMessage) {}
};

namespace msg {

inline constexpr auto kCannotEditThisDisc = DVDMessage(-31201, "EditOnDisc -- Cannot edit this disc.");

}  // namespace msg

/// Failures of editing a recorded disc in place.
namespace EditDisc {

using errCannotEditThisDisc = MessageError<msg::kCannotEditThisDisc>;

}  // namespace EditDisc
