#pragma once

struct AUInfo;
struct AUPicture;

/// Takes a picture's properties from what the parser found of its access unit. A type or a structure that a
/// disc cannot carry leaves `picture`'s as they were: those of the picture before. With `as_frame` every
/// picture is described as a frame, whatever its own structure.
void DescribePicture(const AUInfo& unit, AUPicture& picture, bool as_frame = false);
