#pragma once

#include <string>

// The folders of a Video CD's and a Super Video CD's file set, compared exactly, in this case.
namespace vcd_folder {

inline const std::string kVideoCDMPEG = "MPEGAV";
inline const std::string kVideoCDInfo = "VCD";
inline const std::string kSuperVideoCDMPEG = "MPEG2";
inline const std::string kSuperVideoCDInfo = "SVCD";
inline const std::string kSegment = "SEGMENT";
inline const std::string kExtension = "EXT";

}  // namespace vcd_folder
