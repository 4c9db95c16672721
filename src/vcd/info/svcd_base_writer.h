#pragma once

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/util/sector.h"

class SVCDEditor;
class ZREditor;

/// The volume that the information files are written into, as their writers see it: the project whose
/// description they turn into bytes, and the host paths of the files in its folders.
class InfoFileVolume {
public:
    virtual const ZREditor& GetProject() const = 0;
    /// In the folder of the information files, "SVCD" or "VCD".
    virtual std::string GetInfoFilePath(const std::string& name) const = 0;
    /// In "EXT".
    virtual std::string GetExtFilePath(const std::string& name) const = 0;

protected:
    ~InfoFileVolume() = default;
};

/// The frame of the writers of the information files of a Video CD or Super Video CD: each turns the
/// project's "SVCD" description, which the formatter has filled, into the bytes of one file. A writer is
/// built once for each formatting run and may then be written any number of times, always with the same
/// bytes.
///
/// Records are big-endian, with bit fields from the most significant bit; a file fills 2,048-byte sectors.
class SVCDBaseWriter {
public:
    static constexpr std::uint32_t kSectorSize = ::kSectorSize;

    /// `volume` owns the writer.
    explicit SVCDBaseWriter(const InfoFileVolume& volume) : volume_(volume) {}
    virtual ~SVCDBaseWriter() = default;
    SVCDBaseWriter(const SVCDBaseWriter&) = delete;
    SVCDBaseWriter& operator=(const SVCDBaseWriter&) = delete;

    /// Reads the description and fills the records.
    virtual void Build() = 0;
    /// The file's bytes, in order, into a binary stream.
    virtual void Write(std::ostream& out) = 0;
    /// Replaces the file in its folder of the volume. A file that cannot be written whole throws a
    /// `FileError` with its path.
    virtual void WriteFile();
    /// What `Write` writes, in bytes.
    virtual std::uint32_t Size() const = 0;

    bool IsBuilt() const { return built_; }
    /// The name on the disc, which depends on the kind of disc.
    virtual std::string FileName() const = 0;
    /// Whether the file lies in "EXT" rather than in the folder of the information files.
    virtual bool InExtensionFolder() const { return false; }

protected:
    const InfoFileVolume& Volume() const { return volume_; }
    SVCDEditor Description() const;
    /// The project's type, as it is when asked.
    bool IsSuperVideoCD() const;
    /// ".SVD" on a Super Video CD, ".VCD" on a Video CD.
    std::string Named(const std::string& stem) const;
    void SetBuilt() { built_ = true; }

private:
    const InfoFileVolume& volume_;
    bool built_ = false;
};

/// The sectors of an information file of `bytes`: at least one, so that an empty play sequence still has its
/// file.
constexpr std::uint32_t InfoFileSectors(std::uint64_t bytes) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(SectorsFor(bytes)));
}
