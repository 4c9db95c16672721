#pragma once

class FileSpec;

/// The folders from the start of a recursive walk down to where it is, each kept by its own call. Links, or a
/// damaged disc, can lead back into one of them.
struct FolderTrail {
    /// Whether `other` is one of these folders.
    bool Passes(const FileSpec& other) const;

    const FileSpec& folder;
    const FolderTrail* above = nullptr;
};
