#pragma once

#include <cstdint>
#include <string>

#include "sessions/basic_session_file_mgr.h"

class ZREditor;

namespace Deduva::UpgradeSteps {

/// A stream that the upgrade needs, opened through the project's sessions. A session whose file is gone
/// fails with the missing file's path: the upgrade cannot go on without what the stream says of itself.
BasicSessionFileMgr OpenStepStream(const ZREditor& project, const std::string& session_name,
                                   std::uint32_t stream_id);

}  // namespace Deduva::UpgradeSteps
