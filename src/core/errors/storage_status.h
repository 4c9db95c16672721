#pragma once

#include <cstdint>

namespace StorageErr {

/// The outcome of an operation of the storage layer, and the code of an exception of the "TQer" family.
/// It converts to an integer, so `if (status)` means failure. A system error that has no code here travels
/// as its own, positive, number.
enum [[nodiscard]] Status : std::int32_t{
    kNone = 0,
    kAccessDenied = -16000,
    kBadHomeBlock = -16001,
    kBadStateBlock = -16002,
    kBlockAlreadyInUse = -16003,
    kBlockAlreadyFree = -16004,
    kBlockNumberOutOfBounds = -16005,
    kNoFreeBlocks = -16006,
    kBATNotInitialized = -16007,
    kBlockMultiplyAllocated = -16008,
    kBlockOutOfBounds = -16009,
    kCacheRequestOutOfBounds = -16010,
    kCommunicationFailure = -16011,
    kDirectoryGarbled = -16012,
    kDirectoryLocked = -16013,
    kEntityGarbled = -16014,
    kCannotCloneToSameVolume = -16015,
    kFileLocked = -16016,
    kFileNodesGarbled = -16017,
    kNotABigBlockFile = -16018,
    kFileNotFound = -16019,
    kFileTooSmall = -16020,
    kNameTooLong = -16021,
    kIllegalArgument = -16022,
    kBadDirectoryEntry = -16023,
    kBadDirectoryEntryNumber = -16024,
    kBadSectorSize = -16025,
    kOperationInProgress = -16026,
    kNameExists = -16027,
    kVolumeNeedsRepair = -16028,
    kCannotDeleteRoot = -16030,
    kOutOfFileNodes = -16031,
    kOutOfMemory = -16033,
    kNoNameForFile = -16034,
    kOutOfPointerBlocks = -16035,
    kCannotRenameRoot = -16036,
    kNoRoomOnDisk = -16037,
    kNoSCSIUnit = -16038,
    kNotADirectory = -16039,
    kDirectoryNotEmpty = -16040,
    kNotInitialized = -16041,
    kNoSuchVolume = -16042,
    kNotWritable = -16043,
    kPhysicalSizeNonZero = -16044,
    kPointerListGarbled = -16045,
    kRetrievalTooLarge = -16046,
    kUsersLoggedIn = -16047,
    kVolumeLocked = -16048,
    kVolumeNotFound = -16049,
    kIDExists = -16051,
    kConsistencyFault = -16052,
    kDiskReadError = -16053,
    kDiskWriteError = -16054,
    kNotInCache = -16055,
    kFileInUse = -16056,
    kUnalignedTransfer = -16057,
    kNoSession = -16058,
    kClientCacheError = -16059,
    kVolumePublished = -16060,
    kNoFileChannel = -16061,
    kNotAFile = -16062,
    kNotImplemented = -16063,
    kServerOffline = -16064,
    kVolumeOffline = -16065,
    kVolumeNotMounted = -16066,
    kBadAddress = -16067,
    kVolumeTooSmall = -16068,
    kNoSCSIBus = -16069,
    kWrongVolumeFormat = -16070,
    kParameterError = -16071,
    kEndOfData = -16072,
    kNoDisk = -16073,
};

}  // namespace StorageErr

using StorageStatus = StorageErr::Status;

/// The English text of a status; "Unknown error" for one that has none.
const char* StorageStatusText(std::int32_t status);
