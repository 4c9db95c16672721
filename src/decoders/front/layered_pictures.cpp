#include "decoders/front/layered_pictures.h"

#include <algorithm>

#include "core/errors/qk_x.h"
#include "decoders/av_decoders.h"
#include "decoders/still/psd_parse.h"
#include "model/streams/session/stream_info_editor.h"

namespace {

/// Whether the decoders described the file as a PSD file: its layers, or its merged picture alone.
bool IsPsd(const Stream::StreamInfoArray& infos) {
    return std::ranges::any_of(infos, [](const Stream::StreamInfoEditor& info) {
        return info.GetStreamClassType() == Stream::eStreamClassStillPSD;
    });
}

}  // namespace

bool LayeredPictures::GetFileInfo(const FileSpec& file, const Stream::StreamInfoArray& infos) {
    const bool recognised = decoders_.GetFileInfo(file, infos);
    // A picture of another format, or a film, that the decoders read by its content.
    Refuse(file, recognised && !IsPsd(infos) ? kNotAPsdFile : "");
    return recognised;
}

void LayeredPictures::ThrowWhyUnread(const FileSpec& file) {
    Refuse(file, "");
    decoders_.ThrowWhyUnread(file);
}

void LayeredPictures::Refuse(const FileSpec& file, std::string otherwise) {
    // The decoders' own reason comes first: a PSD file whose layers fail is shown as a picture too.
    std::string why = decoders_.WhyLayersUnread(file);
    if (why.empty()) why = std::move(otherwise);
    if (why.empty()) return;
    refusal_ = why;
    throw QK_X(why);
}
