/*
 * Installs a maker of platform decoders for the object's lifetime, and on destruction unregisters
 * them before putting the previous maker back.
 */
#include "authoring/unattended_host.h"

#include <memory>
#include <utility>

#include "decoders/win_decoders.h"
#include "model/project/filerefs/file_ref.h"

namespace authoring {

// The setter hands back the maker it replaces, kept for the destructor.
UnattendedHost::UnattendedHost()
    : previous_maker_(SetDecodersMaker([] { return std::make_unique<CWinDecoders>(); })) {
    FileRef::SetDefaultResolveOptions(FileRef::kUnattended);
    CWinDecoders::Register();
}

UnattendedHost::~UnattendedHost() {
    CWinDecoders::Unregister();
    SetDecodersMaker(std::move(previous_maker_));
}

}  // namespace authoring
