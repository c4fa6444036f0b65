// Carrying one puzzle room between runs through the progress record: what differs from its level
// text, its snowmen, flags and reset place go into the record (storage keeps and writes the record;
// this knows the room).
#pragma once

class Level;

class LevelProgress {
  public:
    LevelProgress() = delete;

    // One level's state in the record, written to the file (nothing for a world's own ground).
    static void save(Level& level);
    // The level's built snowmen into its record, then the whole record, stamped with the wall
    // clock's time, to the file.
    static void saveSnowmen(Level& level);
    // Puts a freshly built level back as the record left it; nothing when the record has no entry.
    static void load(Level& level);
};
