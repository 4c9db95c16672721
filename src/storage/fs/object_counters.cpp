#include "storage/fs/object_counters.h"

#include <atomic>

#include "storage/fs/base/base_common.h"

namespace {

constexpr int kKinds = kAllStorageObjects + 1;
constexpr int kSubKinds = static_cast<int>(StorageSubKind::ExtAttr) + 1;

constinit std::atomic<std::int32_t> counters[kKinds][kSubKinds];

bool IsKind(int kind) { return kind >= 0 && kind < kKinds; }

std::atomic<std::int32_t>& Counter(int kind, StorageSubKind sub_kind) {
    return counters[kind][static_cast<int>(sub_kind)];
}

std::int32_t Add(int kind, StorageSubKind sub_kind, std::int32_t change) {
    if (!IsKind(kind)) {
        TraceStorageStatus(StorageErr::kConsistencyFault);
        return Counter(kAllStorageObjects, sub_kind);
    }
    Counter(kind, sub_kind) += change;
    if (kind != kClientHandles) Counter(kAllFileSystemObjects, sub_kind) += change;
    return Counter(kAllStorageObjects, sub_kind) += change;
}

}  // namespace

void CountStorageObject(int kind, StorageSubKind sub_kind) { Add(kind, sub_kind, +1); }

std::int32_t UncountStorageObject(int kind, StorageSubKind sub_kind) { return Add(kind, sub_kind, -1); }

std::int32_t LiveStorageObjects(int kind, StorageSubKind sub_kind) {
    return IsKind(kind) ? Counter(kind, sub_kind).load() : 0;
}
