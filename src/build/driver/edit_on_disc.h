#pragma once

namespace Image {

class FileDescriptor;
class ImageScript;

/// Empties the slot that the formatter is about to fill. When the script edits the disc in the drive, the
/// slot then gets the files that are to stay on it.
void PrepareEditDisc(const ImageScript& script, const FileDescriptor& slot);

}  // namespace Image
