/*
 * Answers false when the project's picture reference lacks a session file or a stream, and throws
 * for any other.
 */
#include "build/driver/dvd/jacket_pictures.h"

#include "core/errors/qk_x.h"
#include "project/root/zr_editor.h"
#include "schema/deduva/stream_ref.h"

bool MakeJacketPictures(const ZREditor& project) {
    const auto source = project.GetJacketPicture();
    if (source.GetSFRef().empty() || source.GetStreamID() == 0) return false;
    ThrowUnimplemented("making jacket pictures");
}
