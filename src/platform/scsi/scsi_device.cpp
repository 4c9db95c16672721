/*
 * Sends SCSI commands to a device through either the kernel's generic interface or a socket, and
 * describes the devices that can be reached. `Open` settles which of the two a device uses, and
 * `Execute` then passes each command down that way, one at a time. Descriptions are gathered apart
 * from open devices: each opens the node briefly and reads what the ioctl or sysfs tells of it.
 * The listing covers the paths set by `SetScsiSearch`, or the whole system when none are set.
 */
#include "platform/scsi/scsi_device.h"

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/file_system.h"
#include "platform/scsi/scsi_socket.h"
#include "platform/system_call.h"

namespace platform {
namespace {

constexpr std::string_view kGenericClass = "/sys/class/scsi_generic/";
constexpr std::string_view kTapeClass = "/sys/class/scsi_tape/";
constexpr std::string_view kHostClass = "/sys/class/scsi_host/host";

// What a host adapter moves in one command when its queue does not say.
constexpr std::uint32_t kDefaultMaxTransfer = 65536;
constexpr std::uint32_t kBytesPerKilobyte = 1024;

// Without a slash `find_last_of` gives npos, and npos + 1 wraps to 0, so the whole path is the
// name.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// One read of at most 256 bytes, enough for a sysfs attribute, with the newline at its end
// trimmed. A file that cannot be opened or read gives an empty string, which `ParseNumber` turns
// into 0.
std::string ReadSmallFile(const std::string& path) {
    const int descriptor = Uninterrupted(open, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return {};
    char text[256];
    const ssize_t count = Uninterrupted(read, descriptor, text, sizeof text);
    close(descriptor);
    std::string result(text, count > 0 ? static_cast<std::size_t>(count) : 0);
    result.erase(result.find_last_not_of(" \n") + 1);
    return result;
}

// Reads the digits at the front and stops at the first other character, so "2:0:1:0" gives 2. Text
// without a leading number gives 0.
std::int32_t ParseNumber(std::string_view text) {
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A tape's own nodes go through the st driver, which turns sense data into errno values; its generic node
// passes the drive's answers on as they are.
std::string GenericNodeOf(const std::string& path) {
    // For "/dev/nst0" the folder under the tape class names the generic node, say "sg3", and the
    // answer is "/dev/sg3". Any other node, or a tape whose generic node is not found, keeps its
    // own path.
    const std::string name = BaseName(path);
    if (!name.starts_with("st") && !name.starts_with("nst")) return path;
    const auto generic = ListFolder(std::string(kTapeClass) + name + "/device/scsi_generic");
    if (generic.error || generic.value.empty()) return path;
    return "/dev/" + generic.value.front();
}

// The sysfs folder of a node's SCSI device, found through its device number.
std::string SysfsDeviceOf(int descriptor) {
    // A character device numbered 21:3 gives "/sys/dev/char/21:3/device". The descriptor must
    // still be open.
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return {};
    const char* kind = S_ISBLK(status.st_mode) ? "block" : "char";
    return "/sys/dev/" + std::string(kind) + "/" + std::to_string(major(status.st_rdev)) + ":" +
           std::to_string(minor(status.st_rdev)) + "/device";
}

// The link of the device folder ends in "host:channel:target:lun".
ScsiAddress AddressFromSysfs(const std::string& device_folder) {
    const auto real = RealPath(device_folder);
    ScsiAddress address;
    std::int32_t* const parts[] = {&address.host, &address.channel, &address.target, &address.lun};
    std::string_view rest = std::string_view(real.value).substr(real.value.find_last_of('/') + 1);
    // Takes one number per turn and drops it with its colon: "2:0:1:5" fills host 2, channel 0,
    // target 1 and lun 5. A name with fewer parts leaves the later fields as they were.
    for (std::int32_t* part : parts) {
        *part = ParseNumber(rest);
        const auto colon = rest.find(':');
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return address;
}

// Only a device with a block queue states a limit: 512 in max_sectors_kb gives 524288 bytes. A
// device without a block folder, or with a limit that reads as 0, gets the default.
std::uint32_t MaxTransferOf(const std::string& device_folder) {
    const auto blocks = ListFolder(device_folder + "/block");
    if (blocks.error || blocks.value.empty()) return kDefaultMaxTransfer;
    const std::int32_t kilobytes = ParseNumber(
        ReadSmallFile(device_folder + "/block/" + blocks.value.front() + "/queue/max_sectors_kb"));
    return kilobytes > 0 ? static_cast<std::uint32_t>(kilobytes) * kBytesPerKilobyte : kDefaultMaxTransfer;
}

int GenericDirection(ScsiDirection direction) {
    switch (direction) {
        case ScsiDirection::FromDevice: return SG_DXFER_FROM_DEV;
        case ScsiDirection::ToDevice: return SG_DXFER_TO_DEV;
        case ScsiDirection::None: break;
    }
    return SG_DXFER_NONE;
}

// An error in the outcome means that the ioctl itself failed. A command that the device refused
// comes back with error 0, its refusal in the status and sense fields, so callers must look at
// both.
ScsiOutcome ExecuteGeneric(int descriptor, std::span<const std::uint8_t> cdb, ScsiDirection direction,
                           std::span<std::uint8_t> data, std::uint32_t timeout_ms) {
    ScsiOutcome outcome;
    sg_io_hdr_t header{};
    header.interface_id = 'S';
    header.dxfer_direction = GenericDirection(direction);
    header.cmd_len = static_cast<unsigned char>(cdb.size());
    header.mx_sb_len = ScsiOutcome::kSenseSize;
    header.dxfer_len = static_cast<unsigned>(data.size());
    header.dxferp = data.data();
    // The header's pointer is not const, though the command bytes are only read.
    header.cmdp = const_cast<unsigned char*>(cdb.data());
    header.sbp = outcome.sense.data();
    header.timeout = timeout_ms;
    if (Uninterrupted(ioctl, descriptor, SG_IO, &header) < 0) return {.error = errno};

    outcome.status = header.status;
    outcome.host_status = header.host_status;
    outcome.sense_length = header.sb_len_wr;
    // The bytes asked for less those moved: 64 asked and 36 received leave 28.
    outcome.residual = header.resid;
    return outcome;
}

std::mutex search_mutex;
// Guarded by `search_mutex`. No value means the whole system; an empty list means no devices at
// all.
std::optional<std::vector<std::string>> search;

}  // namespace

// Holds either a descriptor or a socket, and closes the descriptor when it goes. It lives on the
// heap because a mutex cannot be moved while a `ScsiDevice` can.
struct ScsiDevice::Channel {
    ~Channel() {
        if (descriptor >= 0) close(descriptor);
    }

    int descriptor = -1;
    std::unique_ptr<ScsiSocket> socket;
    std::mutex mutex;
};

// Defaulted here, where `Channel` is a complete type and can be destroyed.
ScsiDevice::ScsiDevice() = default;
ScsiDevice::ScsiDevice(ScsiDevice&&) noexcept = default;
ScsiDevice& ScsiDevice::operator=(ScsiDevice&&) noexcept = default;
ScsiDevice::~ScsiDevice() = default;

Result<ScsiDevice> ScsiDevice::Open(const std::string& path, bool exclusive) {
    ScsiDevice device;
    device.channel_ = std::make_unique<Channel>();
    // A socket is told apart first, since `open` cannot open one.
    if (GetFileInfo(path).error == 0 && IsSocket(path)) {
        auto socket = ScsiSocket::Connect(path, exclusive);
        if (socket.error) return {socket.error};
        device.channel_->socket = std::move(socket.value);
        return {0, std::move(device)};
    }
    const int flags = O_RDWR | O_NONBLOCK | O_CLOEXEC | (exclusive ? O_EXCL : 0);
    const int descriptor = Uninterrupted(open, GenericNodeOf(path).c_str(), flags);
    if (descriptor < 0) return {errno};
    // From here the channel owns the descriptor, so destroying the device closes it.
    device.channel_->descriptor = descriptor;
    return {0, std::move(device)};
}

// False for a default-constructed device, which has no channel, so the calls below can test it
// before they touch the channel.
bool ScsiDevice::IsOpen() const { return channel_ && (channel_->descriptor >= 0 || channel_->socket); }

ScsiOutcome ScsiDevice::Execute(std::span<const std::uint8_t> cdb, ScsiDirection direction,
                                std::span<std::uint8_t> data, std::uint32_t timeout_ms) const {
    if (!IsOpen()) return {.error = EBADF};
    // Keeps the transfer length at 0 for a command that moves no data, whatever buffer was passed.
    if (direction == ScsiDirection::None) data = {};
    // Held until the answer is in, so that commands from several threads on one device do not mix.
    const std::scoped_lock lock(channel_->mutex);
    if (channel_->socket) return channel_->socket->Execute(cdb, direction, data, timeout_ms);
    return ExecuteGeneric(channel_->descriptor, cdb, direction, data, timeout_ms);
}

Errno ScsiDevice::Reset() const {
    if (!IsOpen()) return EBADF;
    // Nothing is sent over a socket; the call simply succeeds. For a node the mutex is not taken,
    // so a reset does not wait for a command that is still running.
    if (channel_->socket) return 0;
    int kind = SG_SCSI_RESET_DEVICE;
    return ErrorOf(Uninterrupted(ioctl, channel_->descriptor, SG_SCSI_RESET, &kind));
}

// The connection or descriptor opened here is dropped before the answer is given, so the
// description is a snapshot and holds no device open.
Result<ScsiNode> DescribeScsiNode(const std::string& path) {
    ScsiNode node{.path = path};
    if (IsSocket(path)) {
        auto socket = ScsiSocket::Connect(path, false);
        if (socket.error) return {socket.error};
        node.is_socket = true;
        node.host_name = "socket";
        // A socket that announces 0 has stated no limit, and the default applies.
        const std::uint32_t announced = socket.value->max_transfer();
        node.max_transfer = announced > 0 ? announced : kDefaultMaxTransfer;
        node.peripheral_type = socket.value->PeripheralType();
        return {0, std::move(node)};
    }

    const std::string generic = GenericNodeOf(path);
    const int descriptor = Uninterrupted(open, generic.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return {errno};
    // Found before the close below, because it is looked up through the open descriptor.
    const std::string device_folder = SysfsDeviceOf(descriptor);
    sg_scsi_id id{};
    // A node whose driver does not answer this ioctl has its address and type read from sysfs
    // instead.
    if (Uninterrupted(ioctl, descriptor, SG_GET_SCSI_ID, &id) == 0) {
        node.address = {id.host_no, id.channel, id.scsi_id, id.lun};
        node.peripheral_type = static_cast<std::uint8_t>(id.scsi_type);
    } else {
        node.address = AddressFromSysfs(device_folder);
        node.peripheral_type = static_cast<std::uint8_t>(ParseNumber(ReadSmallFile(device_folder + "/type")));
    }
    close(descriptor);
    // Needs the address filled in above: host 2 is read from
    // "/sys/class/scsi_host/host2/proc_name". The name is empty when that cannot be read.
    node.host_name =
        ReadSmallFile(std::string(kHostClass) + std::to_string(node.address.host) + "/proc_name");
    node.max_transfer = MaxTransferOf(device_folder);
    return {0, std::move(node)};
}

std::vector<ScsiNode> ListScsiDevices() {
    std::optional<std::vector<std::string>> paths;
    {
        // Copied under the lock, which is then let go, so that slow devices do not hold up
        // `SetScsiSearch`.
        const std::scoped_lock lock(search_mutex);
        paths = search;
    }
    const bool whole_system = !paths;
    if (whole_system) {
        paths.emplace();
        for (const std::string& name : ListFolder(std::string(kGenericClass)).value)
            paths->push_back("/dev/" + name);
    }

    std::vector<ScsiNode> nodes;
    for (const std::string& path : *paths) {
        auto node = DescribeScsiNode(path);
        // A node that cannot be opened or described is left out, and the rest are still listed.
        if (!node.error) nodes.push_back(std::move(node.value));
    }
    // Folder order means nothing, so the system's devices are sorted by address; a list that was
    // set keeps its own order.
    if (whole_system) {
        std::ranges::sort(nodes, {}, &ScsiNode::address);
    }
    return nodes;
}

// Answers the setting it replaces, so that a caller can put it back afterwards.
std::optional<std::vector<std::string>> SetScsiSearch(std::optional<std::vector<std::string>> paths) {
    const std::scoped_lock lock(search_mutex);
    return std::exchange(search, std::move(paths));
}

}  // namespace platform
