/*
 * Writes the data and resource forks of the layout's write list to the output in one forward pass.
 * WriteAll takes files off the front of the list, and for each group WriteDataFork moves to its
 * first sector, copies the data and pads to its end. Files already on the medium are skipped
 * instead, as are larger gaps before the last of them. The list has to be in the order of the
 * disc, because MoveTo throws when asked to go back.
 */
#include "dvd/udf/file_data_writer.h"

#include <algorithm>

#include "core/errors/file_error.h"
#include "core/errors/file_system_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/throw_if_error.h"
#include "core/errors/trace.h"
#include "core/media/dvd_file_names.h"
#include "dvd/udf/forks.h"
#include "dvd/udf/image_layout.h"
#include "dvd/udf/image_output.h"
#include "dvd/udf/image_progress.h"

namespace {

using Image::DirEntry;
using Image::Fork;

constexpr std::uint64_t kCopyStep = 128 * 1024;
constexpr std::uint32_t kLargestGapAlwaysWritten = 2;

/// The part number of a title's VOB file that the build generates; 0 for any other file.
int GeneratedPartNumber(const DirEntry& file) {
    // Host files and files already on the medium are never joined with their neighbours, and give
    // 0 here.
    if (!file.GetIsStream() || !file.GetIsAV() || file.GetSkipExtent()) return 0;
    const auto name = ParseTitleSetFileName(file.GetFileName());
    return name && name->title_set > 0 ? name->part : 0;
}

/// How many of the first files come from one stream: the parts of a title set's titles, else just one file.
std::size_t CountFilesOfStream(std::span<const DirEntry> files) {
    if (GeneratedPartNumber(files.front()) == 0) return 1;
    std::size_t count = 1;
    // A part number above 1 continues the title, while part 1 of the next title set ends the run.
    // VTS_01_1, VTS_01_2 and VTS_01_3 in adjoining sectors followed by a BUP file give 3.
    while (count < files.size() && GeneratedPartNumber(files[count]) > 1 &&
           files[count].GetExtent() == EndSectorOf(files[count - 1])) {
        ++count;
    }
    return count;
}

/// The end of the last file that is on the medium already; 0 if there is none.
std::uint32_t SkipLimit(const EntryList& files) {
    // The search runs from the back, so it finds the last such file on the disc, provided the list
    // is sorted by sector.
    const auto last =
        std::find_if(files.rbegin(), files.rend(), [](const auto& file) { return file.GetSkipExtent(); });
    return last == files.rend() ? 0 : EndSectorOf(*last);
}

class FileDataWriter {
public:
    FileDataWriter(const ImageLayout& layout, Image::StreamLocator* locator, ImageOutput& output,
                   ImageProgress& progress)
        : layout_(layout),
          locator_(locator),
          output_(output),
          progress_(progress),
          skip_limit_(SkipLimit(layout.write_list)) {}

    void WriteAll() {
        // On a disc that is being edited, cancelling has to wait until the new structures are all written.
        if (skip_limit_ == 0) progress_.AllowCancelling(true);

        for (std::span<const DirEntry> files = layout_.write_list; !files.empty();) {
            const auto parts = files.first(CountFilesOfStream(files));
            WriteDataFork(parts);
            if (parts.back().GetResourceSize() != 0) WriteResourceFork(parts.back());
            files = files.subspan(parts.size());
        }
    }

private:
    void WriteDataFork(std::span<const DirEntry> parts) {
        const DirEntry& file = parts.front();
        const std::uint32_t end = EndSectorOf(parts.back());
        // The parts adjoin, so moving to the first one and padding after the last one covers the
        // whole group.
        MoveTo(file.GetExtent(), file);
        if (file.GetSkipExtent()) return SkipUpTo(end);

        std::uint64_t size = 0;
        // One stream delivers all the parts in a row, so it is opened once, for the first part,
        // and read for the sum of their sizes.
        for (const DirEntry& part : parts) size += part.GetRawSize();
        Copy(file, Fork::Data, size, file.GetNeedsSectorHeader() ? output_.Raw() : output_.Plain());
        output_.PadUpTo(end);
    }

    void WriteResourceFork(const DirEntry& file) {
        const std::uint32_t start = file.GetResourceExtent();
        const std::uint32_t end = start + ResourceForkSectors(file);
        MoveTo(start, file);
        if (file.GetSkipExtent()) return SkipUpTo(end);

        // The head gets the sector counted from the start of the UDF partition, or the absolute
        // one without UDF. With a fork at 800 and a partition start of 300 that is 500.
        output_.Write(ResourceForkHead(file, start - (layout_.udf ? layout_.udf->PartitionStart() : 0)));
        Copy(file, Fork::Resource, file.GetResourceSize(), output_.Plain());
        output_.PadUpTo(end);
    }

    void MoveTo(std::uint32_t sector, const DirEntry& file) {
        const std::uint32_t current = output_.Sector();
        if (sector < current) FileError::ThrowWithText(msg::kInternalSoftwareError, file.GetPathName());
        // Below the skip limit, a gap of up to 2 sectors is still written. From sector 1000, a
        // file at 1002 is reached by padding and one at 1003 by skipping. At or beyond the limit,
        // gaps are padded whatever their size.
        const bool skip = sector < skip_limit_ && sector - current > kLargestGapAlwaysWritten;
        skip ? SkipUpTo(sector) : output_.PadUpTo(sector);
    }

    void SkipUpTo(std::uint32_t sector) {
        output_.SkipUpTo(sector);
        // With files on the medium already, the first skip is what makes cancelling possible, as
        // WriteAll has not allowed it.
        progress_.AllowCancelling(true);
    }

    // Copies in steps of at most 128 KB, so that a cancel request takes effect within a large file
    // and not just between files. The source is opened even for a size of 0.
    void Copy(const DirEntry& file, Fork fork, std::uint64_t size, rt_stream& destination) {
        progress_.ThrowIfCancelling();
        const ref_ptr<rt_stream> source = Open(file, fork);
        // An error the destination already has is raised before any data is read for it.
        ThrowIfDVDErr(destination.get_status());
        while (size > 0) {
            size -= CopyFileBytes(file, *source, destination, std::min(size, kCopyStep), ErrorFamily::DVD);
            ReportPosition();
            progress_.ThrowIfCancelling();
        }
    }

    ref_ptr<rt_stream> Open(const DirEntry& file, Fork fork) const {
        // An entry marked IsStream depends on the locator. Without a locator, or if it returns
        // null, the build stops with an error that names the file.
        if (!file.GetIsStream()) return ReadHostFork(file, fork, ErrorFamily::DVD);
        ref_ptr<rt_stream> stream =
            locator_ ? locator_->open_stream(file, layout_.sector_headers, fork) : nullptr;
        if (!stream) {
            DebugPrintf("huh\n");
            QK_X::Throw(msg::kInvalidStream, file.GetPathName());
        }
        return stream;
    }

    void ReportPosition() {
        // The position comes from the raw stream even when the file went through the plain one, so
        // that all files count on one scale.
        const std::int64_t position = output_.Raw().get_write_pos();
        // The progress is updated once at least 128 KB have been added since the last report,
        // which keeps small files from causing one each.
        if (position < reported_ + std::int64_t{kCopyStep}) return;
        reported_ = position;
        progress_.SetCurrentPosition(position);
    }

    const ImageLayout& layout_;
    Image::StreamLocator* locator_;
    ImageOutput& output_;
    ImageProgress& progress_;
    // At 0 no file is on the medium, so no gap is skipped and cancelling is allowed from the
    // start.
    const std::uint32_t skip_limit_;  ///< Gaps below this sector are left as they are on the medium.
    std::int64_t reported_ = 0;
};

}  // namespace

void WriteFileData(const ImageLayout& layout, Image::StreamLocator* locator, ImageOutput& output,
                   ImageProgress& progress) {
    progress.BeginFiles();
    FileDataWriter(layout, locator, output, progress).WriteAll();
    progress.EndFiles();
}
