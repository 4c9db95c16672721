/*
 * Names the errors for host folders and for the entries of an image's directory tree, in two
 * ranges of numbers: -41000 onwards for the first and -84001 onwards for the second.
 */
#pragma once

#include "core/errors/dided_message.h"

// Host folders, and the directory tree of an image.
namespace msg {

inline constexpr auto kNotAFolder = DVDMessage(-41000, "Not a Folder");
inline constexpr auto kNotAFile = DVDMessage(-41001, "Not a File");
// Ends in a space so that a name can follow.
inline constexpr auto kAdding = DVDMessage(-41002, "Adding ");

inline constexpr auto kDirEntryMustBeDirectory =
    DVDMessage(-84001, "DirEntry must be a directory for this operation");
inline constexpr auto kUniqueNameRequired = DVDMessage(-84002, "A unique name is required");
inline constexpr auto kEntryMustExist = DVDMessage(-84003, "Files/Folders must actually exist");
inline constexpr auto kNameRequired = DVDMessage(-84004, "A name must be supplied");

inline constexpr auto kImplementationIncomplete = DVDMessage(-84999, "Implementation not yet complete");

}  // namespace msg
