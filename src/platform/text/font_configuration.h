#pragma once

namespace platform {

/// Loads the system's fonts configuration for the process, once, before the first text is measured or
/// drawn. Fontconfig keeps what it learns of the fonts in a cache folder: the first one of the configuration
/// that this process can make and write is made here, and when there is none, a folder of the process's own
/// in the temporary folder stands in, removed when the process ends.
void UseFontConfiguration();

}  // namespace platform
