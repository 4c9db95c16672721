#include "storage/fs/base/base_file_channel.h"

#include <cinttypes>
#include <limits>

#include "core/errors/trace.h"
#include "core/util/string_printf.h"
#include "storage/fs/base/dump_writer.h"

using namespace StorageErr;

namespace {

// The transfer settings that a dump shows. They are the same for every channel.
constexpr std::uint32_t kPriority = 300;
constexpr std::uint32_t kRetryIntervalMs = 3000;
constexpr std::uint32_t kRetries = 10;
constexpr std::uint32_t kThreadingFlag = 0x4000;

}  // namespace

StorageResult<std::int64_t> BASE_FILE_CHANNEL::setPos(std::int64_t offset, SeekFrom origin) {
    if (const StorageStatus status = Validate()) return status;

    std::int64_t base = origin == SeekFrom::Current ? position_ : 0;
    if (origin == SeekFrom::End) {
        const auto end = getEof();
        if (!end.ok()) return setRetval(end.status);
        base = end.value;
    }
    if (offset < -base || offset > std::numeric_limits<std::int64_t>::max() - base)
        return setRetval(kParameterError);

    const bool large = base + offset > std::numeric_limits<std::uint32_t>::max();
    if (large && !checkVolumeFeatures(VolumeFeature::kLargeFiles)) return NotImplemented("setPos");
    return position_ = base + offset;
}

StorageStatus BASE_FILE_CHANNEL::dump(int indent, bool recurse) const {
    if (const StorageStatus status = Validate()) return status;
    const DumpWriter out = BeginDump(indent, "BASE_FILE_CHANNEL");
    out.Hex("fnoAccessors", fnoAccessors());
    out.Text("Volume Type", TypeName());
    out.Hex("flags", flags_);
    if (recurse && getVolume()) {
        if (const StorageStatus status = getVolume()->dump(indent + DumpWriter::kNesting, recurse))
            return setRetval(status);
    }
    const std::string position = StringPrintf("%" PRIx64, position_);
    out.Hex("dirid", entry_id_);
    out.Text("fPos", position);
    DebugPrintf("%s\n", position.c_str());
    out.Hex("priority", kPriority);
    out.Hex("retry_interval_ms", kRetryIntervalMs);
    out.Hex("num_retries", kRetries);
    out.Hex("reservation", 0);
    out.Flag("fThreading", flags_ & kThreadingFlag);
    out.Flag("fCloseFlag", true);
    return kNone;
}
