#pragma once

#include <type_traits>
#include <utility>

#include "core/util/ref_ptr.h"
#include "storage/fs/object_counters.h"
#include "storage/fs/storage_result.h"
#include "storage/fs/storage_types.h"

/// What the client handles have in common. A handle shares one storage object with its copies and never
/// throws; while it is empty every operation answers `kOutOfMemory`.
template <typename Object, StorageSubKind kSubKind>
class StorageHandle {
public:
    StorageStatus CheckHandle() const { return object_ ? StorageErr::kNone : StorageErr::kOutOfMemory; }
    void assign(ref_ptr<Object> object) { object_ = std::move(object); }
    void release() { object_.reset(); }
    const ref_ptr<Object>& get() const { return object_; }

    bool operator==(const StorageHandle&) const = default;

protected:
    explicit StorageHandle(ref_ptr<Object> object = {}) : object_(std::move(object)) {
        if constexpr (kCounted) CountStorageObject(kClientHandles, kSubKind);
    }
    StorageHandle(const StorageHandle& other) : StorageHandle(other.object_) {}
    StorageHandle& operator=(const StorageHandle&) = default;
    ~StorageHandle() {
        if constexpr (kCounted) UncountStorageObject(kClientHandles, kSubKind);
    }

    template <typename Operation, typename... Arguments>
    auto Forward(Operation operation, Arguments&&... arguments) const
        -> std::invoke_result_t<Operation, Object&, Arguments...> {
        if (!object_) return StorageErr::kOutOfMemory;
        return ((*object_).*operation)(std::forward<Arguments>(arguments)...);
    }

    /// Puts the object that an operation has answered with into a handle of its own.
    template <typename Handle, typename Other>
    static StorageResult<Handle> Hold(StorageResult<ref_ptr<Other>> result) {
        return {result.status, Handle(std::move(result.value))};
    }

private:
    static constexpr bool kCounted = kSubKind != StorageSubKind::Volume;

    ref_ptr<Object> object_;
};
