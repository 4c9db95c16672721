#include "storage/fs/base/base_server.h"

#include "core/util/path_strings.h"
#include "storage/fs/base/dump_writer.h"

using namespace StorageErr;

BASE_SERVER::VolumeResult BASE_SERVER::findVolume(const std::string& path) {
    if (const StorageStatus status = checkValid()) return status;
    const std::string root = GetRootPath(path);
    for (const bool rescan : {false, true}) {
        const VolumeList volumes = getVolumes(rescan).value;
        for (const auto& volume : volumes) {
            if (volume->getName().value == root) return volume;
        }
    }
    return setRetval(kVolumeNotFound);
}

void BASE_SERVER::DumpVolumes(int server_indent) {
    // A diagnostic listing: a volume that is no longer valid is left out of it.
    for (const auto& volume : Volumes().All())
        static_cast<void>(volume->dump(server_indent + DumpWriter::kNesting, true));
}

StorageStatus BASE_SERVER::dump(int indent, bool recurse) {
    if (const StorageStatus status = Validate()) return status;
    const DumpWriter out = BeginDump(indent, "BASE_SERVER");
    out.Hex("fnoAccessors", fnoAccessors());
    out.Text("name", name_);
    out.Hex("numVols", std::ssize(Volumes().All()));
    out.Text("Server Type", TypeName());
    if (recurse) DumpVolumes(indent);
    return kNone;
}

StorageResult<BASE_SERVER::VolumeList> BASE_LOCAL_SERVER::getVolumes(bool rescan) {
    StorageStatus status = Validate();
    if (!status && (rescan || Volumes().All().empty())) status = rescanVolumes();
    return {status, Volumes().All()};
}

StorageResult<std::size_t> BASE_LOCAL_SERVER::getNumberOfVolumes(bool rescan) {
    const auto [status, volumes] = getVolumes(rescan);
    return {status, volumes.size()};
}

StorageStatus BASE_LOCAL_SERVER::dump(int indent, bool recurse) {
    if (const StorageStatus status = Validate()) return status;
    const DumpWriter out(indent, "BASE_LOCAL_SERVER");
    out.Hex("staticNumVols", std::ssize(Volumes().All()));
    out.Text("Server Type", TypeName());
    if (recurse) DumpVolumes(indent);
    return kNone;
}
