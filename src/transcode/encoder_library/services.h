#pragma once

#include <cstddef>
#include <cstdint>

// What the library asks of its host, by name, when an encoder is initialised.
namespace Vidurer {

inline constexpr char kHostServiceName[] = "Zent Host Service";
inline constexpr char kMemoryServiceName[] = "Zent Memory Service";

/// Answers a text: its length in characters, without the terminator, always; the text and its terminator
/// too when `buffer` is given, which then holds at least length + 1 characters.
using TextService = std::uint32_t (*)(char16_t* buffer, std::uint32_t* length);
using LanguageService = std::uint32_t (*)(std::uint32_t* language, std::uint32_t* country);
/// `length` comes in as the buffer's capacity in characters and goes out as the key's length + 1.
using SettingsKeyService = std::uint32_t (*)(std::uint32_t* root, char16_t* buffer, std::uint32_t* length);
using AllocateService = void* (*)(std::size_t size);
using FreeService = void (*)(void* block);
using UnusedService = void (*)();

/// The words of "Zent Host Service", in their order. The host fills those it serves.
struct HostServiceTable {
    UnusedService word0 = nullptr;
    TextService host_identifier = nullptr;
    UnusedService word2 = nullptr;
    TextService base_folder = nullptr;
    TextService writers_folder = nullptr;
    TextService codecs_folder = nullptr;
    TextService presets_folder = nullptr;
    UnusedService word7 = nullptr;
    UnusedService word8 = nullptr;
    LanguageService language = nullptr;
    UnusedService word10 = nullptr;
    SettingsKeyService settings_key = nullptr;
};

/// The words of "Zent Memory Service".
struct MemoryServiceTable {
    AllocateService allocate = nullptr;
    FreeService free = nullptr;
};

/// Fills the table of the service `name`, if the host has it. The second argument is not used.
using ServiceCallback = void (*)(const char* name, std::uint32_t, void* table);

}  // namespace Vidurer
