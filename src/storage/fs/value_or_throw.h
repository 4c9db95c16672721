#pragma once

#include <utility>

#include "core/errors/file_error.h"
#include "storage/fs/storage_result.h"

/// Throws a failure as a `QK_X` of the storage family.
template <typename T>
T ValueOrThrow(StorageResult<T> result) {
    QK_X::ThrowIfStorageError(result.status);
    return std::move(result.value);
}

/// Throws a failure as a `FileError` about `file`, which is a path or a `FileSpec`.
template <typename File>
void ThrowIfFailed(StorageStatus status, const File& file) {
    if (status) FileError::ThrowFileError(status, file);
}

template <typename T, typename File>
T ValueOrThrow(StorageResult<T> result, const File& file) {
    ThrowIfFailed(result.status, file);
    return std::move(result.value);
}
