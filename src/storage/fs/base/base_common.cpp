/*
 * Turns system error numbers into storage statuses and keeps the latest result in the object,
 * where a dump can show it. `Last_to_TRQS_Error` passes through `OS_to_TRQS_Error`, which maps the
 * number, to `setRetval`, which stores and traces it. These return the status, so that a caller
 * can pass it straight on. Being quiet silences the traces, not the storing.
 */
#include "storage/fs/base/base_common.h"

#include <cerrno>
#include <string_view>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "storage/fs/base/dump_writer.h"

using namespace StorageErr;

namespace {

/// A source file's path without the folder in which the engine was built.
const char* SourcePath(const std::source_location& where) {
    // The last match counts: "/build/storage/fs/a.cpp" gives "storage/fs/a.cpp". Without a match
    // the whole path stays. The result points into the string of `where`, so nothing is allocated.
    const std::size_t start = std::string_view(where.file_name()).rfind("storage/");
    return where.file_name() + (start == std::string_view::npos ? 0 : start);
}

}  // namespace

StorageStatus StatusOfSystemError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return kFileNotFound;
        case EACCES:
        case EPERM: return kAccessDenied;
        case ENOSPC:
        case EDQUOT: return kNoFreeBlocks;
        case ENOMEM: return kOutOfMemory;
        case EROFS: return kVolumeLocked;
        case ENOMEDIUM: return kNoDisk;
        case EEXIST: return kNameExists;
        case EINVAL: return kParameterError;
        case ENOTEMPTY: return kDirectoryNotEmpty;
        case ENAMETOOLONG: return kNameTooLong;
        case EISDIR: return kNotAFile;
        case EBUSY: return kFileInUse;
        case EWOULDBLOCK: return kFileLocked;
        // A wait that the process's interruption ended, which cancels the work.
        case EINTR: return StorageStatus{msg::kUserCancel.code};
        // Zero comes through here as well and stays zero, which the callers test as success. Other
        // numbers without a case keep their system value.
        default: return StorageStatus{error};
    }
}

void TraceStorageStatus(StorageStatus status) {
    // Built for what its constructor does, and not thrown.
    const QK_X traced(QK_X::kFamily_TRQSErr, status, StorageStatusText(status));
}

BASE_COMMON::BASE_COMMON(int kind, StorageSubKind sub_kind) : kind_(kind), sub_kind_(sub_kind) {
    CountStorageObject(kind_, sub_kind_);
}

// Has to name the same pair as the constructor, or the counts would drift apart.
BASE_COMMON::~BASE_COMMON() { UncountStorageObject(kind_, sub_kind_); }

StorageStatus BASE_COMMON::setRetval(StorageStatus status, bool quiet) const {
    // Atomic because the object may be shared between threads; the relaxed order promises nothing
    // about other fields.
    retval_.store(status, std::memory_order_relaxed);
    // A missing file or volume is often an ordinary answer to a lookup, so it is stored but not
    // traced.
    if (status && status != kFileNotFound && status != kVolumeNotFound && !quiet && !quiet_) {
        TraceStorageStatus(status);
    }
    return status;
}

StorageStatus BASE_COMMON::OS_to_TRQS_Error(int error, bool quiet) const {
    // Success does not clear the last system error, though it does overwrite `retval_`. After a
    // failure and then a success, a dump still shows the failure's number here.
    if (error) os_retval_ = error;
    return setRetval(StatusOfSystemError(error), quiet);
}

StorageStatus BASE_COMMON::Last_to_TRQS_Error(int error, const char* operation,
                                              std::source_location where) const {
    const StorageStatus status = OS_to_TRQS_Error(error);
    if (status && status != kFileNotFound && !quiet_) {
        DebugPrintf("Last_to_TRQS_Error: %s, File: %s, Line: %u, err: %d\n", operation, SourcePath(where),
                    where.line(), status);
    }
    return status;
}

StorageStatus BASE_COMMON::NotImplemented(const char* operation, std::source_location where) const {
    // An object that is not valid reports that first, before the operation counts as not
    // implemented.
    if (const StorageStatus status = Validate()) return status;
    return Unsupported(operation, where);
}

StorageStatus BASE_COMMON::Unsupported(const char* operation, std::source_location where) const {
    if (!quiet_) {
        DebugPrintf(
            "Operation: \"%s\", File: \"%s\", Line: \"%u\", Date: \"%s\" Time: \"%s\" not implemented for "
            "%s!!\n",
            operation, SourcePath(where), where.line(), __DATE__, __TIME__, TypeName());
    }
    return setRetval(kNotImplemented);
}

const char* BASE_COMMON::TypeName() const {
    // `kind_` is a plain number from one of two enumerations, and only `sub_kind_` tells which.
    return sub_kind_ == StorageSubKind::Server ? ServerTypeName(SERVER_TYPE{kind_})
                                               : VolumeTypeName(VOLUME_TYPE{kind_});
}

DumpWriter BASE_COMMON::BeginDump(int indent, const char* class_name) const {
    const DumpWriter out(indent, class_name);
    out.Hex("retval", retval_.load());
    out.Hex("OSRetval", os_retval_);
    return out;
}
