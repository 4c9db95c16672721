#pragma once

// The folders that a project keeps beside its file, by name.
namespace project_folder {

/// Holds the media that the project makes itself.
inline constexpr char kSources[] = "Sources";
/// In the sources and in the temporary folder: what transcoding makes.
inline constexpr char kTranscodes[] = "Transcodes";

}  // namespace project_folder
