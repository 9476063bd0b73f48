// Which picture runs may go to different processes and which must stay
// together, in order, as on one core. A run ties to another when one of
// them writes a file the other reads or writes (an MGG file, its temporary
// file): the files of one base in one folder ("sunset.jpg", "sunset.png",
// "SUNSET.MGG", "sunset.$$$") are one place, and with --output-dir the
// output folder takes every base written. A pattern that may match what
// others write (*.MGG, *.*) ties its run to every run that writes into its
// folder. Folders are told apart by device and inode, however their paths
// are spelled. Aliases number the bases of a stem in the order of their
// first names, which a file of base "X" may change against a base "X.Y": a
// run of one ties to a run of the other. With --output-dir, whose folder
// takes new bases (which number others anew), a run that reads there ties
// to every run that writes there.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "host/host_paths.h"
#include "host/picture_places.h"
#include "machine/machine.h"

namespace host {

struct TieSettings {
  bool saving = false;                 // -s: the runs write MGG files
  std::filesystem::path outputFolder;  // --output-dir, or empty
};

struct Ties {
  std::vector<bool> tied;  // tied[i]: run i and run i + 1 must run in one process, in order
  std::vector<std::filesystem::path> writtenFolders;  // every folder some run writes into
  // What the runs will open, as ForeseeRuns tells it: each run's files, and
  // the pictures among them that are there now.
  std::vector<size_t> opens;
  HostPaths pictures;
};

// The machine's drive C: is left at the last run's.
Ties TiedRuns(machine::Machine& handheld, const PictureRuns& runs, const TieSettings& settings);

struct RunChunk {
  size_t first = 0;
  size_t count = 0;
};

// The runs in chunks of `size` or more, cut only between runs not tied.
std::vector<RunChunk> CutRuns(const std::vector<bool>& tied, size_t size);

}  // namespace host
