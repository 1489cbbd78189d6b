#pragma once
// Files the player or a tester names (a play script, a device or ad profile, the progress file):
// read only when they are regular files of a bounded size, so that /dev/zero, a FIFO or a folder
// at the path is refused at once, saying what stands there, instead of reading without end or
// waiting forever; and written through a temporary file made exclusively, never through a link.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace hw::files {

enum class ReadStatus { Ok, Missing, NotAFile, TooLarge, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string text;   // the file's bytes when Ok
    std::string error;  // why not, naming the path: "/x/p.txt is a folder, not a file"
    bool ok() const { return status == ReadStatus::Ok; }
};

// Reads the whole file at `path` (a link to a regular file is followed) when it is a regular file
// of at most `maxBytes`. Never blocks on a FIFO.
ReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// "a folder", "a pipe (FIFO)", "a device", "a socket", "a link to /dev/zero, a device", "a link
// that leads nowhere"; "" for a regular file, a link to one, or nothing at all.
std::string WhatStandsAt(const std::filesystem::path& path);

// Writes `bytes` to `<path>.part` (an old file or link by that name is removed first; the new one
// is created exclusively, without following links), flushes it to the disk and renames it over
// `path`. "" on success, else why (and nothing is left behind).
std::string WriteReplacing(const std::filesystem::path& path, std::string_view bytes);

}  // namespace hw::files
