/*
 * Declares the function that derives a copy schedule from an image sink.
 */
#pragma once

#include "output/targets/copy_schedule.h"

namespace Image {

class ImageSink;

CopySchedule ScheduleCopies(const ImageSink& sink);

}  // namespace Image
