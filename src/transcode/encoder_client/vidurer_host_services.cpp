/*
 * Answers the encoder library's questions about its host through plain functions whose addresses
 * `ServiceManagerCallback` writes into the library's tables. Folder queries run through
 * `AnswerFolder` to `FolderText`, which keeps each path in a namespace-level `Folder`, while the
 * language query reads two globals that `SetLanguage` writes. This state is shared by all encoders
 * in the process and has no locking.
 */
#include "transcode/encoder_client/vidurer_host_services.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/util/unicode.h"
#include "model/project/settings/host_application_name.h"
#include "storage/files/file_utilities.h"
#include "transcode/encoder_library/services.h"
#include "transcode/encoder_library/text_answer.h"

namespace VidurerHostServices {
namespace {

std::uint32_t language = 0;
std::uint32_t country = 0;

// Each folder's text is worked out on its first query and kept: the library expects it not to change.
struct Folder {
    const char* name;
    std::u16string text;
};
Folder base_folder{""};
Folder writers_folder{"Writers"};
Folder codecs_folder{"Codecs"};
Folder presets_folder{"Presets"};

// Empty text marks a folder not yet worked out. The stored path always ends in a slash,
// "/app/Presets" becoming "/app/Presets/", so it is never empty afterwards and later calls return
// the same string.
const std::u16string& FolderText(Folder& folder) {
    if (folder.text.empty()) {
        std::string path = FileUtilities::GetEmbeddedFile(folder.name).FullPath();
        if (path.empty() || path.back() != '/') path += '/';
        folder.text = unicode::ConvertByteToWide(path);
    }
    return folder.text;
}

std::uint32_t AnswerFolder(Folder& folder, char16_t* buffer, std::uint32_t* length) {
    std::uint32_t ignored = 0;
    // `AnswerText` needs a length it can refer to, so a local 0 stands in when the caller passes
    // none.
    return Vidurer::AnswerText(FolderText(folder), buffer, length ? *length : ignored);
}

// The query's signature has no room for saying which folder is meant, so each folder gets a
// function of its own.
std::uint32_t BaseFolder(char16_t* buffer, std::uint32_t* length) {
    return AnswerFolder(base_folder, buffer, length);
}
std::uint32_t WritersFolder(char16_t* buffer, std::uint32_t* length) {
    return AnswerFolder(writers_folder, buffer, length);
}
std::uint32_t CodecsFolder(char16_t* buffer, std::uint32_t* length) {
    return AnswerFolder(codecs_folder, buffer, length);
}
std::uint32_t PresetsFolder(char16_t* buffer, std::uint32_t* length) {
    return AnswerFolder(presets_folder, buffer, length);
}

std::uint32_t Language(std::uint32_t* language_out, std::uint32_t* country_out) {
    if (language_out) *language_out = language;
    if (country_out) *country_out = country;
    return 0;
}

// `length` brings in the capacity and takes back the size needed, terminator included. A buffer
// that is too small stays untouched and the status is still 0, so the caller has to compare the
// lengths.
std::uint32_t SettingsKey(std::uint32_t* root, char16_t* buffer, std::uint32_t* length) {
    constexpr std::u16string_view kKey = kSettingsKey;
    if (root) *root = kSettingsRoot;
    if (!length) return 0;
    // Read before `*length` is overwritten, or the capacity test would compare the needed size
    // with itself.
    const std::uint32_t capacity = *length;
    const auto needed = static_cast<std::uint32_t>(kKey.size() + 1);
    *length = needed;
    if (buffer && capacity >= needed) *std::ranges::copy(kKey, buffer).out = u'\0';
    return 0;
}

// Returns null when memory runs out, so no exception passes through the library's frames. Blocks
// from here go back through `Free`, which uses the matching operator.
void* Allocate(std::size_t size) { return ::operator new(size, std::nothrow); }
void Free(void* block) { ::operator delete(block); }

}  // namespace

void SetLanguage(Vidurer::enumVLang new_language, Vidurer::enumVCountryCode new_country) {
    language = new_language;
    country = new_country;
}

FileSpec GetSystemPresetFolder() { return FileSpec(unicode::ConvertWideToByte(FolderText(presets_folder))); }

// The name decides which struct `table` is cast to, so a new service needs its own branch with the
// right table type.
void ServiceManagerCallback(const char* name, std::uint32_t, void* table) {
    if (!name || !table) return;
    if (std::strcmp(name, Vidurer::kHostServiceName) == 0) {
        auto& host = *static_cast<Vidurer::HostServiceTable*>(table);
        host.host_identifier = GetHostApplicationName;
        host.base_folder = BaseFolder;
        host.writers_folder = WritersFolder;
        host.codecs_folder = CodecsFolder;
        host.presets_folder = PresetsFolder;
        host.language = Language;
        host.settings_key = SettingsKey;
    } else if (std::strcmp(name, Vidurer::kMemoryServiceName) == 0) {
        auto& memory = *static_cast<Vidurer::MemoryServiceTable*>(table);
        memory.allocate = Allocate;
        memory.free = Free;
    }
}

}  // namespace VidurerHostServices
