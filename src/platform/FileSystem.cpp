// File helpers over std::filesystem and POSIX fsync.
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Error.h"

namespace platform {

namespace fs = std::filesystem;

// Reads and writes whole files and wraps std::filesystem queries. Both writers go through
// writeAtomically, which fills and syncs a temporary file before renaming it over the target,
// while readBytes falls back to readText for anything but a regular file. Reading, writing and
// creating folders report failure by throwing; the other queries and remove turn errors into false
// or an empty optional.
std::string FileSystem::readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Cannot read file: " + path);
    std::ostringstream out;
    out << in.rdbuf();
    // Only the input stream is tested: inserting an empty file sets the fail bit on out, and that
    // case must return an empty string.
    if (in.bad()) throw Error("Cannot read file: " + path);
    return out.str();
}

std::vector<std::uint8_t> FileSystem::readBytes(const std::string& path) {
    // Read straight into the answer, sized from the file: pictures and sheets are read this way
    // while the game starts. Anything but a plain file is read as text is.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    // When the open failed, readText tries again and throws the error for the caller.
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0) ::close(fd);
        std::string text = readText(path);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    // A read may return less than asked, so it repeats until it returns zero. For 10000 bytes, the
    // first read can fill the buffer, which grows to 14096 so that the next read can report the
    // end; the final resize cuts it back to 10000.
    for (;;) {
        // A file that grew since it was measured is read to its end.
        if (done == bytes.size()) bytes.resize(bytes.size() + 4096);
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            throw Error("Cannot read file: " + path + " (" + std::strerror(errno) + ")");
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

namespace {
std::atomic<unsigned> tempCounter{0};

void writeAtomically(const std::string& path, const char* data, std::size_t size) {
    // The process id and counter keep simultaneous writers, in this process or another, from
    // sharing a temporary file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(tempCounter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw Error("Cannot write file: " + path + " (" + std::strerror(errno) + ")");
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved first, since close and unlink may overwrite errno.
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            throw Error("Cannot write file: " + path + " (" + why + ")");
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        throw Error("Cannot write file: " + path + " (" + why + ")");
    }
}
} // namespace

void FileSystem::writeText(const std::string& path, const std::string& text) {
    writeAtomically(path, text.data(), text.size());
}

void FileSystem::writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    writeAtomically(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool FileSystem::exists(const std::string& path) {
    std::error_code ec;
    // With an error code the call does not throw, so false also covers a path that could not be
    // examined.
    return fs::exists(path, ec);
}

bool FileSystem::isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void FileSystem::createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // An error does not matter if the folder is there anyway, for example because another process
    // has just made it.
    if (ec && !fs::is_directory(path))
        throw Error("Cannot create folder: " + path + " (" + ec.message() + ")");
}

bool FileSystem::remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

std::optional<double> FileSystem::modifiedTime(const std::string& path) {
    std::error_code ec;
    auto t = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    // The file clock's epoch is up to the library; the system clock counts from 1970.
    auto sys = std::chrono::file_clock::to_sys(t);
    return std::chrono::duration<double>(sys.time_since_epoch()).count();
}

std::string FileSystem::normalize(const std::string& path) {
    std::string n = fs::path(path).lexically_normal().string();
    // lexically_normal keeps a trailing slash, as in "a/c/"; the size test leaves the root "/"
    // intact.
    while (n.size() > 1 && n.back() == '/')
        n.pop_back();
    return n;
}

} // namespace platform
