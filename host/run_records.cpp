/*
 * Packs runs, paths and folder listings into one flat string of bytes and unpacks them again.
 * AppendField writes a length and its bytes, ReadField takes such a field off the front, and the
 * other functions are sequences of these, so a writer and its reader must keep the same field
 * order. Lengths are in the machine's own byte order, so both ends must share it. The readers loop
 * until nothing is left, so empty input gives an empty result, not a failure.
 */
#include "host/run_records.h"

#include <cstdint>
#include <cstring>

namespace host {

namespace {

void AppendField(std::string_view field, std::string& bytes) {
  uint32_t size = static_cast<uint32_t>(field.size());
  bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
  bytes.append(field);
}

// The field is a view into the caller's buffer, not a copy. On false the length may already be
// gone from bytes, so the caller has to give up, not try again.
bool ReadField(std::string_view& bytes, std::string_view& field) {
  uint32_t size = 0;
  if (bytes.size() < sizeof size) return false;
  std::memcpy(&size, bytes.data(), sizeof size);
  bytes.remove_prefix(sizeof size);
  if (bytes.size() < size) return false;
  field = bytes.substr(0, size);
  bytes.remove_prefix(size);
  return true;
}

bool ReadField(std::string_view& bytes, std::string& field) {
  std::string_view view;
  if (!ReadField(bytes, view)) return false;
  field.assign(view);
  return true;
}

}  // namespace

void AppendRunRecords(const PictureRuns& runs, size_t first, size_t count, std::string& bytes) {
  for (size_t i = first; i < first + count; ++i) {
    PictureRun run = runs[i];
    AppendField(run.driveC.native(), bytes);
    AppendField(run.programName, bytes);
    AppendField(run.argument, bytes);
    AppendField(run.problem, bytes);
  }
}

std::optional<PictureRuns> ReadRunRecords(std::string_view bytes) {
  PictureRuns runs;
  while (!bytes.empty()) {
    PictureRun run;
    std::string driveC;
    if (!ReadField(bytes, driveC) || !ReadField(bytes, run.programName) || !ReadField(bytes, run.argument) ||
        !ReadField(bytes, run.problem))
      return std::nullopt;
    run.driveC = std::move(driveC);
    runs.push_back(run);
  }
  return runs;
}

void AppendPathRecords(const HostPaths& paths, size_t first, size_t last, std::string& bytes) {
  for (; first < last; ++first) AppendField(paths.native(first), bytes);
}

std::optional<std::vector<std::filesystem::path>> ReadPathRecords(std::string_view bytes) {
  std::vector<std::filesystem::path> paths;
  while (!bytes.empty()) {
    std::string path;
    if (!ReadField(bytes, path)) return std::nullopt;
    paths.emplace_back(std::move(path));
  }
  return paths;
}

void AppendFolderRecord(const std::filesystem::path& folder, const machine::FolderNames::HostNames& names,
                        std::string& bytes) {
  AppendField(folder.native(), bytes);
  // The block of names, its size written once they are in.
  size_t at = bytes.size();
  // The place is kept as an offset because appending the names may move the buffer.
  bytes.append(sizeof(uint32_t), '\0');
  names([&](const machine::FolderNames::HostName& name) {
    // One more for the kind, which goes before the name: "A.JPG" gives 6.
    uint32_t size = static_cast<uint32_t>(name.name.size() + 1);
    bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
    bytes.push_back(static_cast<char>(name.type));
    bytes.append(name.name);
  });
  // Leaves out the size's own four bytes: a single "A.JPG" makes a block of 4 + 6 = 10.
  uint32_t size = static_cast<uint32_t>(bytes.size() - at - sizeof size);
  std::memcpy(bytes.data() + at, &size, sizeof size);
}

bool ReadFolderRecords(
    std::string_view bytes,
    const std::function<void(const std::filesystem::path&, const machine::FolderNames::HostNames&)>& take) {
  while (!bytes.empty()) {
    std::string path;
    std::string_view block, name;
    if (!ReadField(bytes, path) || !ReadField(bytes, block)) return false;
    // The whole block is checked before any of it is taken.
    for (std::string_view rest = block; !rest.empty();)
      if (!ReadField(rest, name) || name.empty()) return false;
    // Each call starts again at the block's beginning, so the names can be walked more than once.
    // The check above refused empty fields, so name[0] exists.
    take(path, [block](const std::function<void(const machine::FolderNames::HostName&)>& each) {
      std::string_view rest = block, name;
      while (ReadField(rest, name)) each({name.substr(1), static_cast<unsigned char>(name[0])});
    });
  }
  return true;
}

}  // namespace host
