#pragma once

#include <cstdint>

// A census of the storage objects and handles that are alive, for finding leaks. An object's kind is its
// volume type or server type.

enum class StorageSubKind { Server, Volume, DirEntry, FileChannel, ExtAttr };

inline constexpr int kAllFileSystemObjects = 20;
inline constexpr int kClientHandles = 21;
inline constexpr int kAllStorageObjects = 22;

void CountStorageObject(int kind, StorageSubKind sub_kind);

/// Returns how many objects of the sub-kind are left, of all kinds together.
std::int32_t UncountStorageObject(int kind, StorageSubKind sub_kind);

std::int32_t LiveStorageObjects(int kind, StorageSubKind sub_kind);
