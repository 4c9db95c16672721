#pragma once

#include "schema/image/image_folder.h"
#include "schema/image/image_source.h"
#include "storage/files/file_spec.h"

// In this file a reference is stored relative to `base`, and resolved against it when it exists.
namespace Image {

/// One source of a disc's content.
class FileDescriptor : public ImageFolderEditorBase {
public:
    using ImageFolderEditorBase::ImageFolderEditorBase;

    FileRef GetFile() const;
    FileSpec GetFile(const FileSpec& base) const;
    void SetFile(const FileSpec& file, const FileSpec& base) const;

    /// Whether it names no file and is not the project.
    bool IsEmpty() const;
    /// Whether it stands for its file or folder alone, and describes no entries of its own.
    bool IsFileReference() const;

    void SetClickMeDataFolder(const FileSpec& folder) const;
    /// Never asks the user.
    bool ClickMeDataFolderExists() const;
    FileSpec ResolveClickMeDataFolder() const;
};

/// The sources of a disc's content. The first five positions have fixed meanings.
class ImageFolders : public EditorArray<FileDescriptor> {
public:
    using EditorArray::EditorArray;

    FileDescriptor GetSlot(std::uint32_t index) const { return Get(index); }

    /// Appends empty entries until all the fixed positions are there.
    void PadToFixedSlots() const;

    // These pad the list first.
    FileDescriptor GetProjectSlot() const { return GetFixedSlot(kProjectSlot); }
    FileDescriptor GetAddROMContentSlot() const { return GetFixedSlot(kAddROMContentSlot); }
    FileDescriptor GetVolumeSlot() const { return GetFixedSlot(kVolumeSlot); }
    FileDescriptor GetROMContentSlot() const { return GetFixedSlot(kROMContentSlot); }

private:
    static constexpr std::uint32_t kProjectSlot = 0;
    static constexpr std::uint32_t kAddROMContentSlot = 1;
    static constexpr std::uint32_t kVolumeSlot = 3;
    static constexpr std::uint32_t kROMContentSlot = 4;
    static constexpr std::uint32_t kFixedSlots = 5;

    FileDescriptor GetFixedSlot(std::uint32_t index) const;
};

/// Adds a host folder to the sources, behind the fixed positions, for as long as it lives.
class TemporaryImageFolder {
public:
    TemporaryImageFolder(const ImageFolders& folders, const FileSpec& folder);
    ~TemporaryImageFolder();

    TemporaryImageFolder(const TemporaryImageFolder&) = delete;
    TemporaryImageFolder& operator=(const TemporaryImageFolder&) = delete;

private:
    ImageFolders folders_;
    FileDescriptor entry_;
};

/// What goes onto the disc: a list of sources, or else a finished image file.
class ImageSource : public ImageSourceEditorBase {
public:
    using ImageSourceEditorBase::ImageSourceEditorBase;

    bool HasFile() const;
    FileSpec GetFile(const FileSpec& base) const;
    /// A spec without a path clears the reference.
    void SetFile(const FileSpec& file, const FileSpec& base) const;
};

}  // namespace Image
