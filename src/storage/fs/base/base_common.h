#pragma once

#include <atomic>
#include <memory>
#include <source_location>

#include "core/util/ref_ptr.h"
#include "storage/fs/object_counters.h"
#include "storage/fs/storage_result.h"
#include "storage/fs/storage_types.h"

class DumpWriter;

/// The status for an `errno` value.
StorageStatus StatusOfSystemError(int error);

/// Writes the line that an exception with this status would.
void TraceStorageStatus(StorageStatus status);

/// What servers, volumes, directory entries, file channels and extended attributes share. They are made with
/// `std::make_shared` and live as long as a handle or another object holds them. None of them throws: a
/// failure is recorded, traced and returned.
class BASE_COMMON : public COMMON_ALL, public std::enable_shared_from_this<BASE_COMMON> {
public:
    BASE_COMMON(const BASE_COMMON&) = delete;
    BASE_COMMON& operator=(const BASE_COMMON&) = delete;
    virtual ~BASE_COMMON();

    /// Why the object cannot be used, if it cannot. It neither records nor traces.
    virtual StorageStatus checkValid() const { return StorageErr::kNone; }

    /// Records and returns `status`. A failure is traced unless it only says that something was not found.
    StorageStatus setRetval(StorageStatus status, bool quiet = false) const;
    StorageStatus retval() const { return retval_; }

    /// How many handles and objects hold this one.
    long fnoAccessors() const { return weak_from_this().use_count(); }

    /// A quiet object traces nothing.
    void setQuiet(bool quiet) { quiet_ = quiet; }

    /// Records and returns the status for an `errno` value.
    StorageStatus OS_to_TRQS_Error(int error, bool quiet = false) const;
    /// The same, with a further trace line that names the operation.
    StorageStatus Last_to_TRQS_Error(int error, const char* operation,
                                     std::source_location where = std::source_location::current()) const;

protected:
    /// `kind` is the volume type, or for a server the server type.
    BASE_COMMON(int kind, StorageSubKind sub_kind);

    /// The opening of most operations: `checkValid`, recorded and traced.
    StorageStatus Validate() const { return setRetval(checkValid()); }

    template <typename T>
    StorageResult<T> AnswerIfValid(T value) const {
        if (const StorageStatus status = Validate()) return status;
        return value;
    }

    /// The whole of an operation that the file system does not support.
    StorageStatus NotImplemented(const char* operation,
                                 std::source_location where = std::source_location::current()) const;
    /// The same, for an operation that answers so even when the object cannot be used.
    StorageStatus Unsupported(const char* operation,
                              std::source_location where = std::source_location::current()) const;

    /// `Shared(this)` is one more holder of this object.
    template <typename Self>
    static ref_ptr<Self> Shared(Self* self) {
        return ref_ptr<Self>(self->shared_from_this(), self);
    }

    int kind() const { return kind_; }
    const char* TypeName() const;

    /// Writes the heading of a dump and the last statuses.
    DumpWriter BeginDump(int indent, const char* class_name) const;

private:
    int kind_;
    StorageSubKind sub_kind_;
    // Atomic because threads share volumes, and entries too through copies of a `FileSpec`.
    mutable std::atomic<StorageStatus> retval_ = StorageErr::kNone;
    mutable std::atomic<int> os_retval_ = 0;
    std::atomic<bool> quiet_ = false;
};
