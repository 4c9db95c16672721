#pragma once

#include <cstdint>
#include <memory>
#include <string>

class FileSpec;

/// The facts that editing applications leave in the chunks of AVI and WAV files, which the media
/// libraries do not report: a source timecode, a creator record and a pixel aspect ratio.
class RIFFScanner {
public:
    virtual ~RIFFScanner() = default;

    /// The source timecode as text, such as "01:00:00;00", at `offset` seconds into the file.
    virtual bool GetFirstTimecode(std::string& text, double& offset) = 0;
    virtual bool GetNextTimecode(std::string& text, double& offset) = 0;
    virtual bool GetFirstMarker(double& time, std::string& type) = 0;
    virtual bool GetNextMarker(double& time, std::string& type) = 0;
    /// The creator record, all of its bytes.
    virtual bool GetCreatorAtom(std::string& text) = 0;
    /// False, too, for a record whose denominator is 0.
    virtual bool GetPixelAspectRatio(std::uint32_t& numerator, std::uint32_t& denominator) = 0;
};

/// A scanner of the file, which it opens now: the storage layer's error when it cannot. Null when memory
/// runs out.
std::unique_ptr<RIFFScanner> MakeRIFFScanner(const FileSpec& file);
