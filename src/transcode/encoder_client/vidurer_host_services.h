#pragma once

#include <cstdint>

#include "storage/files/file_spec.h"
#include "transcode/encoder_library/identifiers.h"

/// What the engine tells the encoder library about itself: its folders, language, settings key and name,
/// and the allocator for the library's buffers. Every encoder of the engine is initialised with
/// `ServiceManagerCallback`.
namespace VidurerHostServices {

/// Where the settings key lies: the local machine's settings.
inline constexpr std::uint32_t kSettingsRoot = 0x80000002;
/// Data for the library only: nothing here reads settings from it.
inline constexpr char16_t kSettingsKey[] = u"SOFTWARE\\Vorodo\\Vorodo Zozeze DVD\\1.0\\";

/// Both are 0 until set. Not synchronised: set them before encoders run.
void SetLanguage(Vidurer::enumVLang language, Vidurer::enumVCountryCode country);

/// The folder of the presets that ship with the engine, "Presets/" beside the program.
FileSpec GetSystemPresetFolder();

/// Fills the tables of "Zent Host Service" and "Zent Memory Service"; any other name changes nothing.
void ServiceManagerCallback(const char* name, std::uint32_t, void* table);

}  // namespace VidurerHostServices
