#pragma once

#include "sessions/estreams/dvd_base_stream.h"

class file_rt_stream;

/// A subpicture, an overlay or a highlight: one access unit at time 0, which lies somewhere in the media
/// file.
class SingleUnitStream : public DVDBaseStream {
public:
    using DVDBaseStream::DVDBaseStream;

    double Duration() override { return 0.0; }
    std::uint32_t BitRate() override { return 0; }
    /// 0 when the description cannot be read.
    std::uint64_t Size(bool with_overhead) override;
    std::uint64_t Size(double, double, bool) override { return Size(false); }
    bool NeedsUpdate() override { return false; }
    void AppendMediaFiles(std::list<std::string>& paths) const override;
    std::string GetDataFileExtension() const override { return "spu"; }

    void OpenMedia() override { OpenNavigation(); }

    bool IsNavigable() const override { return true; }
    bool LocateAU(double time) override;
    bool IncrementAU() override { return false; }
    bool DecrementAU() override { return false; }
    const AUInfo* GetAU() override;
    bool LocatePE(double time, double* pe_time) override;
    bool IncrementPE() override { return false; }
    bool DecrementPE() override { return false; }
    const AUInfo* GetPE() override { return GetAU(); }

    /// The file is open only during the call.
    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) override;

protected:
    SingleUnitStream(const SingleUnitStream& other) : DVDBaseStream(other) {}

    void LoadNavigationData() override;

    /// Where the unit is now; another object of the stream may have replaced it.
    std::uint64_t UnitPosition() const;
    /// The media file or, while there is none, the data file.
    FileSpec UnitFileSpec() const;
    /// `flags` are those of `universal_file_rt_stream`.
    ref_ptr<file_rt_stream> OpenUnitFile(const FileSpec& file, std::uint32_t flags) const;
    [[noreturn]] void ThrowOpenFailure(const FileSpec& file) const;
    /// For reading. Throws `msg::kStreamNotEncoded` when the stream has no file.
    ref_ptr<file_rt_stream> OpenStoredUnit();
    /// `position` counts from the start of the file. Throws unless the whole buffer is filled.
    void ReadFileAt(file_rt_stream& file, std::uint64_t position, std::span<std::uint8_t> buffer) const;

    AUInfo unit_ = {.classType = GetStreamClassType()};
};
