// A media file, imported into a project and read back as a build reads it. The first byte of the input
// chooses the file's extension, and so the order in which the readers are tried.

#include <algorithm>
#include <array>

#include "core/tree/av_tree.h"
#include "decoders/win_decoders.h"
#include "fuzz/harness.h"
#include "macros/import/import_source_file.h"
#include "model/project/root/zr_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/legalize.h"
#include "sessions/source_media_importer.h"
#include "storage/rtstream/multi_rt_stream.h"
#include "support/files.h"

namespace {

// The first byte indexes this list modulo its size, so a first byte of 8 gives 8 % 6 = 2, "ac3".
// Changing the order or the count changes what a stored input stands for.
constexpr std::array kExtensions = {"mpg", "mpa", "ac3", "wav", "aif", "dts"};

constexpr int kMostUnits = 100;
// A unit's size comes from the stream, so the buffer is capped here: a unit of 100,000 bytes is
// read only up to 65,536.
constexpr std::size_t kLongestRead = 65'536;

SFEditor Import(const ZREditor& project, const FileSpec& media) {
    // The importer has no reader for DTS: a host has to ask for it.
    if (media.Extension() == "dts") {
        const SFEditor entry = project.AddSF();
        DVDSession(entry).Import(media, Stream::eStreamFileType::Elementary, Stream::eStreamClassAudioDTS);
        return entry;
    }
    CWinDecoders decoders;
    return ImportMediaIntoSF(project, media, {}, SourceMediaImporter(decoders), {}).entry;
}

// GetAU needs a located unit, so a stream without one at 0 is left at once. The walk ends at the
// last unit or after kMostUnits, whichever comes first.
void ReadUnits(const DVDStream& stream) {
    if (!stream.LocateAU(0)) return;
    for (int unit = 0; unit < kMostUnits; ++unit) {
        test::Bytes bytes(std::min<std::size_t>(stream.GetAU()->size, kLongestRead));
        stream.Read(bytes, 0);
        if (!stream.IncrementAU()) return;
    }
}

void Seek(const DVDStream& stream, double time) {
    stream.LocateAU(time);
    // The steps below work from the position that this call sets, so they are skipped when it
    // finds nothing.
    if (!stream.LocatePE(time)) return;
    stream.GetPE();
    stream.IncrementPE();
    stream.DecrementPE();
    stream.Size(0, time, /*with_overhead=*/true);
    stream.GetNextChapterPoint(time);
}

// Reads at most one buffer from the start to the stream's end. ReadBack also passes the duration
// itself as the start, which asks for a range of no length.
void ReadRange(const DVDStream& stream, double start) {
    multi_rt_stream range;
    stream.AppendToMultiStream(range, start, stream.Duration());
    test::Bytes bytes(kLongestRead);
    static_cast<void>(range.read(bytes));
}

void ReadBack(const ZREditor& project, const SFEditor& entry) {
    BasicSessionFileMgr session(entry, 0);
    for (std::uint32_t index = 0; index < session.GetStreamCount(); ++index) {
        const DVDStream& stream = session.GetStreamByIndex(index);
        // Each call has an attempt of its own, so one that fails does not keep the later ones from
        // running. Duration is asked for inside the attempts too, as it may fail like the rest.
        fuzz::Attempt([&] { SourceMedia::Legalize(project, stream); });
        fuzz::Attempt([&] { session.GetStreamParamInfo(); });
        fuzz::Attempt([&] { ReadUnits(stream); });
        for (const double share : {0.0, 0.5, 1.0}) {
            fuzz::Attempt([&] { Seek(stream, share * stream.Duration()); });
            fuzz::Attempt([&] { ReadRange(stream, share * stream.Duration()); });
        }
    }
}

}  // namespace

void fuzz::Run(Input input) {
    // Both front and subpart below need at least one byte.
    if (input.empty()) return;
    const test::TempDir folder;
    const std::string media = folder / "clip." + kExtensions[input.front() % kExtensions.size()];
    // The byte that chose the extension is left out of the media, so an input of one byte makes an
    // empty file.
    test::WriteFile(media, input.subspan(1));
    test::WriteFile(folder / "film.zr", "");

    AVTree tree;
    const ZREditor project(&tree, {});
    project.UseStaticStorage(AVTreeNode::kRecursiveStorage);
    project.SetAuthoringScriptSpec(FileSpec(folder / "film.zr"));
    project.SetProjectType(eProjectType::DVD);

    SFEditor entry;
    // The entry is declared outside the attempt to outlive it, and is read back only when the
    // import succeeded.
    if (Attempt([&] { entry = Import(project, FileSpec(media)); })) ReadBack(project, entry);
}
