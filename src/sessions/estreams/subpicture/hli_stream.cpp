#include "sessions/estreams/subpicture/hli_stream.h"

#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "storage/rtstream/universal_file_rt_stream.h"

Stream::HLIParamsEditor HLIStream::GetHLIParams() const { return GetStreamFile().GetHLIParams(); }

std::unique_ptr<EditorBase> HLIStream::GetParamEditor() const {
    return std::make_unique<Stream::HLIParamsEditor>(GetHLIParams());
}

void HLIStream::SetDataSize(std::uint32_t size) {
    EnsureSessionLoaded();
    unit_.size = size;
    GetStreamInfo().SetAUInfoSize(size);
}

void HLIStream::Read(std::span<std::uint8_t> buffer, std::uint64_t position) {
    const FileSpec file = UnitFileSpec();
    if (!file.Exists() || file.FileSize() != kHLISize)
        QK_X::Throw(msg::kStreamNotEncoded, ".hli file not 694 bytes long.");
    ReadFileAt(*OpenUnitFile(file, universal_file_rt_stream::kRead), position, buffer);
}
