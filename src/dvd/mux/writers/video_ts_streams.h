#pragma once

#include <cstdint>
#include <string_view>

#include "core/util/ref_ptr.h"
#include "dvd/plan/volume_vnode_iterator.h"

class CVideoNode;
class rt_stream;

// The contents of the files of VIDEO_TS, made as they are read. The plan must be multiplexed and placed, and
// must outlive the streams. With `sector_headers`, each sector of an encrypted disc is preceded by its
// copyright management information.

/// The stream of an IFO, BUP or VOB file, such as "VTS_01_2.VOB", standing at the file's first byte. That of
/// a VOB file runs on to the end of its VOB set. Throws for a title set that the disc does not have.
ref_ptr<rt_stream> OpenVIDEO_TSFileStream(const CVolumePlan& plan, std::string_view file_name,
                                          bool sector_headers);

using VOBSDomain = VolumeVNodeIterator::Domain;

/// A whole VOB set, or null. `title_set` is the number on the disc, and does not matter for the manager.
ref_ptr<rt_stream> OpenVOBSStream(const CVolumePlan& plan, VOBSDomain domain, std::uint32_t title_set,
                                  bool sector_headers);

/// Null when the disc has no such title set.
const CVideoNode* GetVideoNodeOfDomain(const CVolumePlan& plan, VOBSDomain domain, std::uint32_t title_set);
