// Whole-file reading and writing, existence, folders and file times: the file access the game's
// storage and editor need. Writes are atomic (a temporary file in the same folder, then a rename).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FileSystem {
  public:
    // Throw platform::Error naming the file when it cannot be read.
    static std::string readText(const std::string& path);
    static std::vector<std::uint8_t> readBytes(const std::string& path);
    // Replaces the file as a whole, or leaves the old one; throws platform::Error on failure.
    static void writeText(const std::string& path, const std::string& text);
    static void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    // Creates the folder and any missing parents; throws platform::Error on failure.
    static void createDirectories(const std::string& path);
    static bool remove(const std::string& path);
    // Seconds since the epoch of the last change; nothing when the file is missing.
    static std::optional<double> modifiedTime(const std::string& path);
    // "a/b/../c/" -> "a/c" (purely textual).
    static std::string normalize(const std::string& path);
};

} // namespace platform
