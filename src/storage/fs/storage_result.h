#pragma once

#include <utility>

#include "core/errors/storage_status.h"

/// The answer to a query of the storage layer. After a failure the value is zero or empty, unless the
/// operation says otherwise.
template <typename T>
struct [[nodiscard]] StorageResult {
    StorageResult(StorageStatus outcome, T answer = T{}) : status(outcome), value(std::move(answer)) {}
    StorageResult(T answer) : value(std::move(answer)) {}

    bool ok() const { return status == StorageErr::kNone; }

    StorageStatus status = StorageErr::kNone;
    T value;
};
