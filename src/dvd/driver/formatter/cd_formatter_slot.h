#pragma once

#include <functional>
#include <memory>

#include "platform/handler_slot.h"
#include "schema/e_project_type.h"

class DidedStatus;

namespace Image {

class Formatter;

/// Makes the formatter of a Video CD or Super Video CD project. The driver knows those discs only through
/// this maker, which the library's Video CD part installs as it loads.
using CDFormatterMaker = std::function<std::unique_ptr<Formatter>(eProjectType type, DidedStatus* status)>;
using CDFormatterSlot = platform::HandlerSlot<CDFormatterMaker, class CDFormatterService>;

}  // namespace Image
