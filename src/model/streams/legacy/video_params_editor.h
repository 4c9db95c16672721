#pragma once

#include "model/streams/movie_seconds.h"
#include "schema/old_streams/video_params.h"

namespace OldStreams {

/// The video parameters of a stream of an old session file, which know its rate from its encoder settings.
class VideoParamsEditor : public VideoParamsEditorBase, public HasVideoRate {
public:
    using VideoParamsEditorBase::VideoParamsEditorBase;

    /// Goes by the frame-rate code of the first item of settings, which is made if there is none: DVD error
    /// -19007 for a code that is neither PAL's nor NTSC's.
    bool IsPAL() const override;
    TimecodeMode GetTimeCodeMode() const override;
};

}  // namespace OldStreams
