// The picture runs a host hands its worker processes, as bytes: each run's
// drive C:, program name, argument and problem, every one a length and its
// bytes, so that any name passes whatever it holds.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_paths.h"
#include "host/picture_places.h"
#include "machine/folder_names.h"

namespace host {

// Appends the runs' records to bytes.
void AppendRunRecords(const PictureRuns& runs, size_t first, size_t count, std::string& bytes);
// The runs of records made by AppendRunRecords; nullopt when they are cut short.
std::optional<PictureRuns> ReadRunRecords(std::string_view bytes);

// The same for host paths.
// Paths first to last of a list.
void AppendPathRecords(const HostPaths& paths, size_t first, size_t last, std::string& bytes);
std::optional<std::vector<std::filesystem::path>> ReadPathRecords(std::string_view bytes);

// A folder and its names as its read gave them, each with its kind, for a
// worker to take in place of a read of its own.
void AppendFolderRecord(const std::filesystem::path& folder, const machine::FolderNames::HostNames& names,
                        std::string& bytes);
// Hands take each folder of records made by AppendFolderRecord with its
// names, read in place from bytes, which must outlive the call; false when
// the records are cut short.
bool ReadFolderRecords(
    std::string_view bytes,
    const std::function<void(const std::filesystem::path&, const machine::FolderNames::HostNames&)>& take);

}  // namespace host
