/*
 * Turns a code and its family into text by searching that family's files, in order, in the folder
 * of the current language. That folder is one string for the whole process, guarded by a mutex;
 * `SetLanguage` replaces it and each lookup takes a copy. The public methods differ in whether
 * they combine all texts found or take the first, and in what they fall back on. Files are opened
 * and decoded again for each lookup, so nothing is cached but the folder's path.
 */
#include "feedback/error_message_finder.h"

#include <array>
#include <mutex>
#include <vector>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/unicode.h"
#include "feedback/error_map_file.h"
#include "storage/files/file_utilities.h"

namespace {

// Two records with a fixed role in the high-level file.
constexpr auto kUnknownError = HighLevelMessage(-1, "Unknown error");

constexpr std::array kMessageFolderNames = {"Error Strings", "Error Strings.lnk", "ErrorMessages",
                                            "ErrorMessages.lnk"};

// Indexed by ErrorLanguage.
constexpr std::array kLanguageFolderNames = {
    "SimpleChinese", "TraditionalChinese", "English", "French",  "German", "Italian", "Japanese", "Spanish",
    "Korean",        "Portuguese",         "Dutch",   "Swedish", "Thai"};

// The order matters: the first file that knows the code supplies the text shown as the cause, and
// the later ones only add other possible causes. A family without files gives an empty list, so
// its lookups end in the fallback.
std::vector<std::string> FilesOf(ErrorFamily family) {
    constexpr auto kCommon = "DidedCommonErrMessages.txt";
    constexpr auto kSystem = "OSErrMessages.txt";
    constexpr auto kDevices = "SCSIErrMessages.txt";
    constexpr auto kStorage = "TRQSErrMessages.txt";
    switch (family) {
        case ErrorFamily::HighLevel: return {"HighLevelErrMessages.txt"};
        case ErrorFamily::Font: return {"FontDefinition.txt"};
        case ErrorFamily::OS: return {kSystem, kDevices, kCommon};
        case ErrorFamily::QK: return {"QKErrMessages.txt"};
        case ErrorFamily::Dided:
        case ErrorFamily::Storage: return {kCommon, kStorage, kSystem, kDevices};
        case ErrorFamily::DVD: return {"DVDErrMessages.txt", kCommon, kSystem, kDevices, kStorage};
        default: return {};
    }
}

std::mutex language_folder_mutex;
std::string language_folder;  // Empty while no message folder has been found.

// Returns a copy made under the lock, so that a lookup goes on with one folder even if another
// thread changes the language meanwhile.
std::string LanguageFolder() {
    const std::scoped_lock lock(language_folder_mutex);
    return language_folder;
}

// The path of what `locate` answers if that exists; empty if not, or if the file system fails.
std::string ExistingPath(auto locate) {
    try {
        const FileSpec file = locate();
        return file.Exists() ? file.FullPath() : std::string();
    } catch (const QK_X&) {
        return {};
    }
}

// The names are tried in the order of the array, and the first that exists wins, even if it lacks
// a folder for the wanted language.
std::string FindMessageFolder(const std::string& host_folder) {
    for (const char* name : kMessageFolderNames) {
        const std::string path = ExistingPath([&] {
            return host_folder.empty() ? FileUtilities::LocateFile(name) : FileSpec(host_folder).Lookup(name);
        });
        if (!path.empty()) return path;
    }
    return {};
}

// A file directly in the language folder takes precedence over one of the same name in its "Win"
// subfolder.
std::string FindMessageFile(const std::string& folder, const std::string& name) {
    for (const char* subfolder : {"/", "/Win/"}) {
        const std::string path = ExistingPath([&] { return FileSpec(folder + subfolder + name); });
        if (!path.empty()) return path;
    }
    return {};
}

std::vector<std::string> FindTexts(std::int32_t code, ErrorFamily family) {
    const std::string folder = LanguageFolder();
    if (folder.empty()) return {};

    std::vector<std::string> texts;
    for (const std::string& name : FilesOf(family)) {
        const std::string path = FindMessageFile(folder, name);
        if (path.empty()) continue;
        const std::u16string text = CErrorMapFile(path).GetText(code);
        // A file that cannot be read and one that lacks the code look alike here: both give an
        // empty text and are passed over.
        if (!text.empty()) texts.push_back(unicode::ConvertWideToByte(text));
    }
    return texts;
}

std::string FirstText(std::int32_t code, ErrorFamily family, std::string_view fallback) {
    const std::vector<std::string> texts = FindTexts(code, family);
    return texts.empty() ? std::string(fallback) : texts.front();
}

std::string FirstText(const DidedMessage& message) {
    return FirstText(message.code, message.family, message.text);
}

}  // namespace

CErrorMessageFinder::CErrorMessageFinder() {
    if (LanguageFolder().empty()) SetLanguage(ErrorLanguage::English);
}

bool CErrorMessageFinder::SetLanguage(ErrorLanguage language, const std::string& host_folder) {
    const auto index = static_cast<std::size_t>(language);
    // A negative value becomes a huge index in the unsigned cast, so this one test refuses it too.
    if (index >= kLanguageFolderNames.size()) return false;

    // The search touches the file system, so it is done before the lock is taken and does not hold
    // up other threads' lookups.
    const std::string folder = FindMessageFolder(host_folder);
    const std::scoped_lock lock(language_folder_mutex);
    // When no message folder is found, the former one is forgotten as well, and lookups use their
    // fallbacks until a later search succeeds.
    language_folder = folder.empty() ? folder : folder + '/' + kLanguageFolderNames[index];
    return true;
}

std::string CErrorMessageFinder::GetCombinedText(std::int32_t code, ErrorFamily family,
                                                 std::string_view fallback) const {
    const std::vector<std::string> texts = FindTexts(code, family);
    if (texts.empty()) return std::string(fallback);
    if (texts.size() == 1) return texts.front();

    // Texts A, B and C become: A (, the words for other causes, then "B", "C"). Those words are
    // looked up in the current language as well.
    std::string combined = texts.front() + " (" + FirstText(msg::kOtherCauses);
    for (std::size_t i = 1; i < texts.size(); ++i) combined += (i > 1 ? ", \"" : "\"") + texts[i] + '"';
    return combined + ')';
}

std::string CErrorMessageFinder::GenerateMsgErrStrLS(const DidedMessage& message) const {
    const std::string text = GetCombinedText(message.code, message.family, message.text);
    // Reached with an empty text when no file knows the code and the message brings no English
    // text, as when `GetErrMsgLS` passes only code and family.
    return text.empty() ? FirstText(kUnknownError) : text;
}

std::string CErrorMessageFinder::GetErrMsgLS(std::int32_t code, ErrorFamily family) const {
    return GenerateMsgErrStrLS({code, family});
}

std::u16string CErrorMessageFinder::GetErrMsgWS(std::int32_t code, ErrorFamily family) const {
    // The inner result is a temporary that lives until the whole expression is done, so the view
    // of it that `FirstText` receives stays valid.
    return unicode::ConvertByteToWide(FirstText(code, family, FirstText(kUnknownError)));
}

std::string CErrorMessageFinder::GetErrMsgHL(std::int32_t code, std::string_view fallback) const {
    return FirstText(code, ErrorFamily::HighLevel, fallback);
}
