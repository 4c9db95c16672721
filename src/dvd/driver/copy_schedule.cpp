/*
 * Works out how many copies a run makes and whether it tests, from the sink's settings and two
 * embedded marker files whose counts override the sink's.
 */
#include "dvd/driver/copy_schedule.h"

#include <algorithm>
#include <optional>

#include "core/util/string_utils.h"
#include "model/image/image_sink.h"
#include "storage/files/file_utilities.h"

namespace Image {
namespace {

constexpr char kAutomatedTestMarker[] = "automate.test";
constexpr char kAutomatedWriteMarker[] = "automate.write";
constexpr std::int32_t kUsualAutomatedCopies = 20;
constexpr std::int32_t kMostAutomatedCopies = 999;

/// Nothing when the marker file is not there.
std::optional<std::int32_t> CopiesAskedBy(const char* marker) {
    if (!FileUtilities::EmbeddedFileExists(marker)) return std::nullopt;

    const std::vector<std::uint8_t> text = GetBinaryFileData(FileUtilities::GetEmbeddedFile(marker));
    const std::int32_t copies = StringUtils::ToLong(std::string(text.begin(), text.end()));
    // A number of 1 or less selects 20 copies, 5 stays 5, and 5000 is cut to 999.
    return copies <= 1 ? kUsualAutomatedCopies : std::min(copies, kMostAutomatedCopies);
}

}  // namespace

CopySchedule ScheduleCopies(const ImageSink& sink) {
    // A sink that is no device gets one copy; a device set to 0 copies still gets one.
    const std::int32_t wanted =
        sink.IsDevice() ? std::max(static_cast<std::int32_t>(sink.GetCopies()), 1) : 1;
    const std::optional<std::int32_t> tests = CopiesAskedBy(kAutomatedTestMarker);
    const std::optional<std::int32_t> writes = CopiesAskedBy(kAutomatedWriteMarker);
    const testOptions test = sink.GetDeviceInfo().GetInTest();

    // The write marker wins over the test marker, and either wins over the sink. TestThenWrite
    // adds a pass for the test, so 3 copies become 4.
    const std::int64_t copies = writes.value_or(tests.value_or(wanted));
    return {.copies = test == testOptions::TestThenWrite ? copies + 1 : copies,
            .test_first = test != testOptions::NoTest,
            .test_later = tests.has_value(),
            .automated = tests || writes};
}

}  // namespace Image
