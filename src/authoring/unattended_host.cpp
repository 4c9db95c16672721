#include "authoring/unattended_host.h"

#include "decoders/win_decoders.h"
#include "model/project/filerefs/file_ref.h"

namespace authoring {

UnattendedHost::UnattendedHost() {
    FileRef::SetDefaultResolveOptions(FileRef::kUnattended);
    CWinDecoders::Register();
}

UnattendedHost::~UnattendedHost() { CWinDecoders::Unregister(); }

}  // namespace authoring
