// The saving thread and atomic file writes: every write goes to a temporary file in the same
// folder, is flushed to the disk and then renamed over the old file, so a killed process leaves
// either the old or the new text, never a mix.
#include "storage/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/Error.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

struct Job {
    std::string filename;
    std::string text;
};

struct SavingState {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    std::thread thread;
    bool stopping = false;
    bool busy = false;
    bool threadAlive = false;
    bool shutDown = false;
    // Empty: the built-in five-second pause, cut short when the program is leaving.
    std::function<void()> retryWait;

    ~SavingState();
};

SavingState& state() {
    static SavingState s;
    return s;
}

std::string errnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Writes `text` to `path` through a temporary file beside it.
void writeAtomically(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw platform::Error(errnoText("Cannot open", temporary));
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string message = errnoText("Cannot write", temporary);
            ::close(fd);
            throw platform::Error(message);
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        std::string message = errnoText("Cannot flush", temporary);
        ::close(fd);
        throw platform::Error(message);
    }
    if (::close(fd) != 0) throw platform::Error(errnoText("Cannot close", temporary));
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        throw platform::Error(errnoText("Cannot replace", path));
    // The rename itself must reach the disk before the backup is touched.
    std::string folder = fs::path(path).parent_path().string();
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

std::string filePath(const std::string& filename) {
    return (fs::path(Files::getStorageDirectory()) / filename).lexically_normal().string();
}

// Main file first, then the backup: at every instant one of them holds a complete text.
void writeRecord(const Job& job) {
    std::string directory = Files::getStorageDirectory();
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        fs::create_directories(directory, error);
        if (error) throw platform::Error("Cannot create " + directory + ": " + error.message());
    }
    std::string path = filePath(job.filename);
    writeAtomically(path, job.text);
    writeAtomically(path + ".bak", job.text);
}

// One job with its single retry; failures end in the log, never with the caller.
void writeWithRetry(const Job& job, const std::function<void()>& wait) {
    try {
        writeRecord(job);
        return;
    } catch (const std::exception& e) {
        platform::log("Failed to save " + job.filename + ", waiting five seconds before trying again\n" +
                      e.what());
    }
    if (wait) wait();
    try {
        writeRecord(job);
    } catch (const std::exception& e) {
        platform::log("Failed to save " + job.filename + " again, giving up\n" + e.what());
    }
}

// The pause before a retry on the saving thread.
std::function<void()> retryPause(SavingState& s) {
    if (s.retryWait) return s.retryWait;
    return [&s] {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.wake.wait_for(lock, std::chrono::seconds(5), [&] { return s.stopping; });
    };
}

void saveFiles() {
    SavingState& s = state();
    for (;;) {
        Job job;
        std::function<void()> wait;
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.wake.wait(lock, [&] { return !s.queue.empty() || s.stopping; });
            if (s.queue.empty()) {
                s.threadAlive = false;
                lock.unlock();
                s.idle.notify_all();
                return;
            }
            job = std::move(s.queue.front());
            s.queue.pop_front();
            s.busy = true;
            wait = retryPause(s);
        }
        writeWithRetry(job, wait);
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.busy = false;
        }
        s.idle.notify_all();
    }
}

// Writes what is queued on the calling thread, when no saving thread runs. Only one writer at a
// time, so jobs reach the disk in the order they were queued; a second caller waits for it.
void drainHere(SavingState& s, std::unique_lock<std::mutex>& lock) {
    if (s.busy || s.threadAlive) {
        s.idle.wait(lock, [&] { return !s.busy && (s.queue.empty() || !s.threadAlive); });
        if (s.queue.empty()) return;
    }
    s.busy = true;
    while (!s.queue.empty()) {
        Job job = std::move(s.queue.front());
        s.queue.pop_front();
        // The program is leaving: a failed write is tried again at once, never after a pause,
        // so a folder that cannot be written cannot hold up the exit.
        lock.unlock();
        writeWithRetry(job, nullptr);
        lock.lock();
    }
    s.busy = false;
    s.idle.notify_all();
}

void shutdownState(SavingState& s) {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.shutDown = true;
    if (s.thread.joinable()) {
        s.stopping = true;
        std::thread thread = std::move(s.thread);
        lock.unlock();
        s.wake.notify_all();
        thread.join();
        lock.lock();
    }
    drainHere(s, lock);
}

// Leaving the program through exit() still writes what was queued.
SavingState::~SavingState() {
    shutdownState(*this);
}

// How deep a text nests, and how many values it can hold at most (every value but the first follows
// a comma, a colon or an opening bracket), in one pass that skips strings.
struct TextShape {
    int depth = 0;
    size_t values = 1;
};

TextShape shapeOf(std::string_view text) {
    TextShape shape;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            shape.depth = std::max(shape.depth, ++depth);
            ++shape.values;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',' || c == ':') {
            ++shape.values;
        }
    }
    return shape;
}

// A record from file text, or nothing (set `outOfMemory` when the memory ran out on the way).
std::optional<Files::Record> parseText(std::string_view text, bool* outOfMemory) {
    const TextShape shape = shapeOf(text);
    if (shape.depth > Files::MAX_DEPTH) return std::nullopt;
    // Built outside the attempt: a record half built when the memory runs out is taken apart after the
    // room held back for that is given back (taking a record apart needs a slot for each value).
    // (Called as a function, not a new-expression, which the compiler may leave out when nothing
    // reads the memory.)
    Files::Record record;
    struct GiveBack {
        void operator()(void* room) const { ::operator delete(room); }
    };
    std::unique_ptr<void, GiveBack> heldBack;
    try {
        heldBack.reset(::operator new(shape.values * sizeof(Files::Record)));
        nlohmann::detail::json_sax_dom_parser<Files::Record> builder(record, false);
        if (!Files::Record::sax_parse(text, &builder) || !record.is_object()) return std::nullopt;
    } catch (const std::bad_alloc&) {
        heldBack.reset();
        record = Files::Record();
        if (outOfMemory) *outOfMemory = true;
        return std::nullopt;
    }
    return record;
}

// What reading one file gave: its record, or why it is damaged (empty for a text that is no record,
// which needs no word: the reader's own fallback covers it).
struct Reading {
    std::optional<Files::Record> record;
    std::string damage;
};

Reading readRecord(const std::string& path, const Files::DamageCheck& damageOf) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > Files::MAX_BYTES)
        return {std::nullopt, std::to_string(size) + " bytes, larger than any record the game writes"};
    const std::string outOfMemory = "more than the memory holds";
    std::string text;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return {};
        if (!error) text.reserve(static_cast<size_t>(size));
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return {};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, outOfMemory};
    }
    bool short_ = false;
    auto record = parseText(text, &short_);
    if (short_) return {std::nullopt, outOfMemory};
    if (!record) return {};
    if (damageOf)
        if (auto damage = damageOf(*record)) return {std::nullopt, *damage};
    return {std::move(record), ""};
}

// A free name beside `path` for a damaged copy: ".damaged", then ".damaged-2", ...
std::string asideName(const std::string& path) {
    std::string candidate = path + ".damaged";
    std::error_code error;
    for (int n = 2; fs::exists(candidate, error); ++n)
        candidate = path + ".damaged-" + std::to_string(n);
    return candidate;
}

} // namespace

std::string Files::getStorageDirectory() {
    const char* home = std::getenv("HOME");
    std::string base = home ? home : "";
    if (base.empty()) {
        // Without HOME the account's home folder is used; never the working directory.
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir) {
            base = found->pw_dir;
        }
    }
    return base + "/Library/Application Support/Quillmere/";
}

void Files::init() {
    SavingState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.thread.joinable() || s.shutDown) return;
    s.stopping = false;
    s.threadAlive = true;
    s.thread = std::thread(saveFiles);
}

bool Files::exists(const std::string& filename) {
    std::error_code error;
    return fs::exists(filePath(filename), error);
}

std::optional<Files::Record> Files::load(const std::string& filename, const DamageCheck& damageOf) {
    std::string path = filePath(filename);
    std::error_code error;
    if (!fs::exists(path, error)) return std::nullopt;
    Reading main = readRecord(path, damageOf);
    if (main.record) return main.record;
    std::string backup = path + ".bak";
    Reading copy = readRecord(backup, damageOf);
    if (!main.damage.empty()) {
        std::string note = filename + " is damaged (" + main.damage + "); reading its backup";
        // A file damaged in a way the reader can name (too large, out of memory, a version that is
        // no number) is kept aside for a look, as when both are damaged; the next save would
        // otherwise write over it. A text that is simply no record is left to that save.
        if (copy.record) {
            std::string mainAside = asideName(path);
            fs::rename(path, mainAside, error);
            if (!error) note += ", kept the damaged file as " + fs::path(mainAside).filename().string();
        }
        platform::log(note);
    }
    if (copy.record) return copy.record;

    std::string mainAside = asideName(path);
    fs::rename(path, mainAside, error);
    std::string note = filename + " and its backup are damaged; starting afresh, kept the damaged file as " +
                       fs::path(mainAside).filename().string();
    if (fs::exists(backup, error)) {
        std::string backupAside = asideName(backup);
        fs::rename(backup, backupAside, error);
        note += " and " + fs::path(backupAside).filename().string();
        if (!copy.damage.empty()) note += " (the backup: " + copy.damage + ")";
    }
    platform::log(note);
    return std::nullopt;
}

void Files::save(const std::string& filename, const Record& content) {
    Job job{filename, content.dump(1, '\t', false, Record::error_handler_t::replace)};
    // What the reader would refuse is never written over what it takes.
    if (job.text.size() > MAX_BYTES) {
        platform::log("Not saving " + filename + ": its record is " + std::to_string(job.text.size()) +
                      " bytes, more than the game reads back; the file keeps its last record");
        return;
    }
    SavingState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.queue.push_back(std::move(job));
    if (s.shutDown) {
        drainHere(s, lock);
        return;
    }
    lock.unlock();
    s.wake.notify_one();
}

void Files::flush() {
    SavingState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.thread.joinable()) {
        drainHere(s, lock);
        return;
    }
    s.idle.wait(lock, [&] { return s.queue.empty() && !s.busy; });
}

void Files::shutdown() {
    shutdownState(state());
}

std::optional<Files::Record> Files::parse(std::string_view text) {
    return parseText(text, nullptr);
}

size_t Files::pending() {
    SavingState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.queue.size();
}

size_t Files::discardPending() {
    SavingState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    size_t count = s.queue.size();
    s.queue.clear();
    return count;
}

void Files::setRetryWait(std::function<void()> wait) {
    SavingState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.retryWait = std::move(wait);
}

void Files::resetForTests() {
    shutdown();
    SavingState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.clear();
    s.shutDown = false;
    s.stopping = false;
    s.busy = false;
    s.retryWait = nullptr;
}
