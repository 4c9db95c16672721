#include "storage/fs/base/base_volume.h"

#include "core/util/unicode.h"
#include "storage/fs/base/dump_writer.h"

StorageResult<std::u16string> BASE_VOLUME::getNamew() const {
    const auto [status, name] = getName();
    return {status, unicode::ConvertByteToWide(name)};
}

StorageResult<VolumeCapacity> BASE_VOLUME::getCapacity() {
    if (const StorageStatus status = Validate()) return status;
    if (auto_update_) {
        if (const StorageStatus status = update()) return setRetval(status);
    }
    return info_.capacity;
}

bool BASE_VOLUME::checkAttrib(int) const {
    // Called for the refusal that it records and prints; the answer stays that the volume has no such
    // attribute.
    if (!checkValid()) static_cast<void>(NotImplemented("checkAttrib"));
    return false;
}

StorageStatus BASE_VOLUME::dump(int indent, bool) const {
    if (const StorageStatus status = Validate()) return status;
    const DumpWriter out = BeginDump(indent, "BASE_VOLUME");
    out.Text("Volume Type", TypeName());
    out.Flag("autoUpdate", auto_update_);
    out.Hex("fnoAccessors", fnoAccessors());
    out.Flag("mounted", isMounted());
    out.Hex("root_dirid", info_.root.root_dirid);
    out.Hex("root_parid", info_.root.root_parid);
    out.Hex("Volume Features", getVolumeFeatures());
    return StorageErr::kNone;
}
