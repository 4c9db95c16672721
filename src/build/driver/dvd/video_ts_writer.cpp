/*
 * Running the writer throws, naming the plan's VIDEO_TS path.
 */
#include "build/driver/dvd/video_ts_writer.h"

#include "build/plan/volume_plan.h"
#include "core/errors/qk_x.h"

void VIDEOTSWriter::Run(const Tickler&) const { ThrowUnimplemented("writing " + plan_.GetVideoTSPath()); }
