#pragma once

class FileSpec;
class TransferStatus;

// Both copies make sure that there is room for a file before they touch its destination, do nothing when
// source and destination are one, and leave what they have written in place when they fail. A status that
// has no total or no message yet is given one.

/// Copies a file with its dates, over any file that is at `destination`.
void CopyFileAndInfo(const FileSpec& source, const FileSpec& destination, TransferStatus* status = nullptr);

/// Copies the contents of a folder into the folder `destination`, which is made if need be; or one file.
void CopyFolderTree(const FileSpec& source, const FileSpec& destination, TransferStatus* status = nullptr);
