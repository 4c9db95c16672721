#pragma once

class FileSpec;
class TransferStatus;

namespace FileUtilities {

/// Waits until a file of the host, or all that is in a folder, is on the medium. For gigabytes that takes a
/// while, so it goes in steps that the status shows and may cancel.
void FlushToMedium(const FileSpec& file, TransferStatus& status);

}  // namespace FileUtilities
