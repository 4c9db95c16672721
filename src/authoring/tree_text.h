#pragma once

#include <string>

class FileSpec;

namespace authoring {

/// The tree of a project or session file as text, one node to a line. A project is refused as every task
/// that opens it refuses it, so that the text is what they read.
std::string TreeText(const FileSpec& file);

}  // namespace authoring
