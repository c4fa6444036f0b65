// The storage directory, the settings and progress files with their ".bak" copies, and the one
// saving thread that writes them. Callers only queue a save; a queued save is never lost on an
// orderly exit, and a write never leaves a file half written.
#pragma once

#include <cstdint>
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
    // A file larger than this is damaged, and is not read. The largest record the game writes is the
    // progress record with every room of the pack saved, every floor and ball moved and every snowman
    // built: about 120 KB (measured: 28 rooms, 1641 entities, 33 snowmen). On top of that each push
    // leaves one track name (about 46 bytes) on the floor the ball lands on, until the room is reset
    // or the push undone: the bound holds some 360,000 such pushes besides, over 130 times the
    // rest, far beyond any game played. Parsed, a text this size holds at most 8 million values.
    static constexpr std::uintmax_t MAX_BYTES = 16u << 20;

    // HOME + "/Library/Application Support/Quillmere/" (always ends with a slash).
    static std::string getStorageDirectory();

    // Starts the saving thread. Jobs queued earlier are written once it runs.
    static void init();

    // True when the main file (not its backup) exists.
    static bool exists(const std::string& filename);

    // Why a record read from a file is damaged all the same (a value no version of the game wrote
    // there), or nothing.
    using DamageCheck = std::function<std::optional<std::string>(const Record&)>;

    // The file's record; its backup's when the file is damaged; nothing when the file is
    // missing. Damaged: not JSON, not an object, nested too deep, larger than MAX_BYTES, more than
    // the memory holds, or refused by `damageOf`; each reason but the first three is logged. When
    // the backup is damaged too, both are renamed aside (never deleted), one line is logged and
    // nothing is returned, so the caller starts from defaults.
    static std::optional<Record> load(const std::string& filename, const DamageCheck& damageOf = nullptr);

    // Queues the record, turned into text now on the caller's thread, for the saving thread. A text
    // larger than the reader takes (MAX_BYTES) is not written: the files keep their last record,
    // which loads, and a line says so.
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

    // A record from file text: a JSON object, nested at most MAX_DEPTH deep; nothing otherwise, nor
    // when the memory runs out while the record is built.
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
