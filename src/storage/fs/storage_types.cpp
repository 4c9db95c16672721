#include "storage/fs/storage_types.h"

const char* VolumeTypeName(COMMON_ALL::VOLUME_TYPE type) {
    switch (type) {
        case COMMON_ALL::VT_LOCAL: return "VT_LOCAL";
        case COMMON_ALL::VT_SEMI_LOCAL: return "VT_SEMI_LOCAL";
        case COMMON_ALL::VT_REMOTE: return "VT_REMOTE";
        case COMMON_ALL::VT_HFS: return "VT_HFS";
        case COMMON_ALL::VT_DVD_HFS_FILE: return "VT_DVD_HFS_FILE";
        case COMMON_ALL::VT_LOCAL_UNMOUNTED: return "VT_LOCAL_UNMOUNTED";
        case COMMON_ALL::VT_SEMI_LOCAL_UNMOUNTED: return "VT_SEMI_LOCAL_UNMOUNTED";
        case COMMON_ALL::VT_REMOTE_UNMOUNTED: return "VT_REMOTE_UNMOUNTED";
        case COMMON_ALL::VT_UDF: return "VT_UDF";
        case COMMON_ALL::VT_HFS_TRQS: return "VT_HFS_TRQS";
        case COMMON_ALL::VT_KHFS_TRQS: return "VT_KHFS_TRQS";
        case COMMON_ALL::VT_FTP: return "VT_FTP";
        case COMMON_ALL::VT_NTFS: return "VT_NTFS";
        case COMMON_ALL::VT_JOLIET: return "VT_JOLIET";
        case COMMON_ALL::VT_UNIX: return "VT_UNIX";
        default: return "VT_TRQS_UNKNOWN";
    }
}

const char* ServerTypeName(COMMON_ALL::SERVER_TYPE type) {
    switch (type) {
        case COMMON_ALL::ST_MAC_LOCAL: return "ST_MAC_LOCAL";
        case COMMON_ALL::ST_MAC_REMOTE: return "ST_MAC_REMOTE";
        case COMMON_ALL::ST_NT_LOCAL: return "ST_NT_LOCAL";
        case COMMON_ALL::ST_NT_REMOTE: return "ST_NT_REMOTE";
        case COMMON_ALL::ST_FTP: return "ST_FTP";
        case COMMON_ALL::ST_IX_LOCAL: return "ST_IX_LOCAL";
        case COMMON_ALL::ST_FS_LOCAL: return "ST_FS_LOCAL";
        default: return "ST_SERVER_UNKNOWN";
    }
}
