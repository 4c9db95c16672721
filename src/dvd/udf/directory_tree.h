#pragma once

#include <string_view>
#include <vector>

#include "model/image/dir_entry.h"

// Walks over the directory tree of an image. An invalid entry counts as an empty directory.

using EntryList = std::vector<Image::DirEntry>;

EntryList ChildrenOf(const Image::DirEntry& directory);
/// The children that are not directories.
EntryList FilesIn(const Image::DirEntry& directory);
/// The child with exactly this name, or an invalid entry.
Image::DirEntry ChildNamed(const Image::DirEntry& directory, std::string_view name);

/// The root and every directory below it, level by level.
EntryList DirectoriesByLevel(const Image::DirEntry& root);
/// Every file below the root, depth first.
EntryList AllFiles(const Image::DirEntry& root);

/// Puts the children of every directory in the byte order of their names. This cannot be undone.
void SortDirectories(const Image::DirEntry& root);

/// The first sector after the data of a file.
inline std::uint32_t EndSectorOf(const Image::DirEntry& file) { return file.GetExtent() + file.GetSectors(); }
