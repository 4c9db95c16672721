#pragma once

#include <ctime>

#include "vcd/disc/cd_image.h"

class CSVCDFormatter;

/// Where every file of a planned Video CD or Super Video CD lies on the disc, and its tracks: the
/// information files from LBN 150, the segment play items on their segments, and each MPEG track behind its
/// pregap. A file of the first track that reaches the segment area fails with -19024 naming it.
cd_image::Layout LayOutVideoCD(CSVCDFormatter& model, std::time_t date);
