// The storage directory, the settings and progress files with their ".bak" copies, and the one
// saving thread that writes them. Callers only queue a save; a queued save is never lost on an
// orderly exit, and a write never leaves a file half written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class Files {
  public:
    using Record = nlohmann::ordered_json;

    Files() = delete;

    static inline const std::string CONFIG = "config.json";
    static inline const std::string PROGRESS = "progress.json";
    // Deeper nesting than this is treated as a damaged file.
    static constexpr int MAX_DEPTH = 64;

    // HOME + "/Library/Application Support/Quillmere/" (always ends with a slash).
    static std::string getStorageDirectory();

    // Starts the saving thread. Jobs queued earlier are written once it runs.
    static void init();

    // True when the main file (not its backup) exists.
    static bool exists(const std::string& filename);

    // The file's record; its backup's when the file is damaged; nothing when the file is
    // missing. When the backup is damaged too, both are renamed aside (never deleted), one line
    // is logged and nothing is returned, so the caller starts from defaults.
    static std::optional<Record> load(const std::string& filename);

    // Queues the record, turned into text now on the caller's thread, for the saving thread.
    static void save(const std::string& filename, const Record& content);

    // Waits until every queued job has been written (or given up).
    static void flush();

    // Writes every queued job, then stops the saving thread. Safe to call any number of times
    // and from every way out; saves requested afterwards are written on the caller's thread.
    // While leaving, a failed write is tried again at once instead of after the pause.
    static void shutdown();

    static bool configExists() { return exists(CONFIG); }
    static std::optional<Record> loadConfig() { return load(CONFIG); }
    static void saveConfig(const Record& content) { save(CONFIG, content); }
    static bool progressExists() { return exists(PROGRESS); }
    static std::optional<Record> loadProgress() { return load(PROGRESS); }
    static void saveProgress(const Record& content) { save(PROGRESS, content); }

    // A record from file text: a JSON object, nested at most MAX_DEPTH deep; nothing otherwise.
    static std::optional<Record> parse(std::string_view text);

    // Jobs queued and not yet taken by a writer.
    static size_t pending();
    // Drops the jobs not yet taken, unwritten, and says how many there were (tests and fuzzing,
    // which must not write to the disk).
    static size_t discardPending();

    // The pause before a failed write is tried again (five seconds, cut short by shutdown);
    // tests replace it, null restores it.
    static void setRetryWait(std::function<void()> wait);

    // Stops the thread, empties the queue and restores the defaults (tests).
    static void resetForTests();
};
