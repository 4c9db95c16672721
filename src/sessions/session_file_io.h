#pragma once

#include <memory>

class AVTreeMultiNode;
class FileSpec;

/// Reads a session file in the binary or the text form, into dynamic storage. Never null.
std::unique_ptr<AVTreeMultiNode> ReadSessionTree(const FileSpec& file);

/// Replaces the file whole, or throws and leaves it as it was.
void WriteSessionTree(const AVTreeMultiNode& tree, const FileSpec& file);
