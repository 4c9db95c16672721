#pragma once

#include <cstdint>

class ImageOutput;
struct ImageLayout;

/// The sector after the descriptors of ISO 9660.
std::uint32_t EndOfIsoDescriptors(bool joliet);

/// Writes the start of the image: the system area, the volume descriptors of ISO 9660 and Joliet, and the
/// descriptors that announce UDF.
void WriteVolumeRecognitionArea(const ImageLayout& layout, ImageOutput& output);
