/*
 * Empties the formatter's slot, then throws if the script asks for editing on disc, with a
 * separate error for a sink that cannot do it.
 */
#include "build/driver/edit_on_disc.h"

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "image/dir_entry.h"
#include "image/image_options.h"
#include "image/image_script.h"
#include "image/image_sink.h"

namespace Image {

void PrepareEditDisc(const ImageScript& script, const FileDescriptor& slot) {
    // This comes before the option is read, so ordinary builds get an empty slot too.
    slot.GetDirEntry().Clear();
    if (script.GetImageOptions().GetEditOnDisk() == edit_on_disk::Off) return;

    if (!script.GetImageSink().CanEditOnDisk()) {
        QK_X::Throw(msg::kInternalSoftwareError, "the destination cannot edit a disc");
    }
    ThrowUnimplemented("editing a disc in place");
}

}  // namespace Image
