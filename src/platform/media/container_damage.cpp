#include "platform/media/container_damage.h"

#include "platform/media/avi_chunks.h"
#include "platform/media/dv_frames.h"
#include "platform/media/flac_frames.h"
#include "platform/media/flv_tags.h"
#include "platform/media/iso_boxes.h"
#include "platform/media/matroska_elements.h"
#include "platform/media/media_input.h"
#include "platform/media/ogg_pages.h"
#include "platform/media/theora_header.h"
#include "platform/media/transport_stream.h"

namespace platform::media {

namespace {

std::optional<HeaderFieldFault> OfFile(const std::string& path,
                                       std::optional<HeaderFieldFault> (*find)(MediaInput&)) {
    auto opened = OpenMediaFile(path);
    if (opened.error != 0 || !opened.value) return std::nullopt;
    return find(*opened.value);
}

}  // namespace

// Each walk finds nothing in a file that does not open as its own kind does (an EBML header, a file type
// box, packets at a steady stride, an FLV header, a RIFF form of "AVI ", a DV frame's header block, an Ogg
// page, "fLaC"), so the first to find damage names it.
std::optional<HeaderFieldFault> FindContainerDamage(MediaInput& input) {
    if (std::optional<HeaderFieldFault> fault = FindMatroskaDamage(input)) return fault;
    if (std::optional<HeaderFieldFault> fault = FindTransportStreamDamage(input)) return fault;
    if (std::optional<HeaderFieldFault> fault = FindFlvDamage(input)) return fault;
    if (std::optional<HeaderFieldFault> fault = FindAviDamage(input)) return fault;
    if (std::optional<HeaderFieldFault> fault = FindDvDamage(input)) return fault;
    if (std::optional<HeaderFieldFault> fault = FindTheoraDamage(input)) return fault;
    if (std::optional<HeaderFieldFault> fault = FindOggDamage(input)) return fault;
    if (std::optional<HeaderFieldFault> fault = FindFlacDamage(input)) return fault;
    return FirstDamagedBox(input);
}

std::optional<HeaderFieldFault> FindContainerDamage(const std::string& path) {
    return OfFile(path, FindContainerDamage);
}

std::optional<HeaderFieldFault> FindAviDamage(const std::string& path) { return OfFile(path, FindAviDamage); }

std::optional<HeaderFieldFault> FindDvDamage(const std::string& path) { return OfFile(path, FindDvDamage); }

std::optional<HeaderFieldFault> FindTheoraDamage(const std::string& path) {
    return OfFile(path, FindTheoraDamage);
}

std::optional<HeaderFieldFault> FindFlvMisreadTag(const std::string& path) {
    return OfFile(path, FindFlvMisreadTag);
}

}  // namespace platform::media
