/*
 * Has a Python script build a PSD file from JSON and ImageMagick unpack one layer into raw bytes,
 * both through shell commands.
 */
#include "support/psd_files.h"

#include "support/locations.h"
#include "support/shell.h"

namespace test {

std::string WritePsd(const TempDir& folder, const std::string& name, const std::string& description) {
    // The JSON stays beside the picture: a.psd is described by a.psd.json.
    const std::string json = folder / (name + ".json");
    const std::string path = folder / name;
    WriteFile(json, description);
    OutputOf("python3 " + Quoted(SourcePath("tools/make_psd.py")) + " " + Quoted(json) + " " + Quoted(path));
    return path;
}

Bytes ImageMagickLayer(const std::string& path, int layer) {
    const std::string pixels =
        OutputOf("convert-im6.q16 " + Quoted(path + "[" + std::to_string(layer) + "]") + " -depth 8 rgba:-");
    return {pixels.begin(), pixels.end()};
}

}  // namespace test
