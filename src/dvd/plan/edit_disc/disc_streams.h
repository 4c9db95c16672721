#pragma once

#include <cstdint>
#include <string>

#include "schema/stream/entry.h"

class DVDStream;

// Streams that were imported from the disc that is being edited.

/// Whether it has files, and all lie below the folder `disc_root`. False for an empty root, and for a file
/// that cannot be found.
bool IsStreamOnDisc(const DVDStream& stream, const std::string& disc_root);

/// The file of part `n`, from 1; empty past the last. Throws `EditDisc::errInconsistantDisc` without any.
std::string GetStreamPartPath(const DVDStream& stream, std::uint32_t n);

/// Whether its map was made from the NAV packs of a VOB.
bool IsVOBWithNavigationMap(const DVDStream& stream);

bool HasVOBUTimes(const Stream::EntryEditor& entry);
