// The cloud-save switch and its request flag, and the rules that merge a second copy of the
// progress record (kept in a cloud store) into the local one. No cloud service is attached here:
// saving only clears the request, and nothing calls the merge yet.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

class CloudSave {
  public:
    using Record = nlohmann::ordered_json;

    CloudSave() = delete;

    static inline bool enabled = false;
    // The local record holds progress the cloud copy lacks.
    static inline bool saveRequested = false;

    // Flags a merge can only switch on.
    static constexpr std::array<const char*, 8> BOOLEANS_TO_MERGE = {"hasBeenPromptedToUndo",
                                                                     "hasBeenPromptedToReset",
                                                                     "moreDream",
                                                                     "hasPlayed",
                                                                     "hasSlept",
                                                                     "hopefullyCompetent",
                                                                     "reachedTelescope",
                                                                     "hasBeenPromptedToSwipeStack"};

    // What the merge needs of the live garden. The game connects its garden at start-up
    // (`useGarden`); a merge with none connected throws, as a garden that is not built yet answers
    // `exists` false.
    struct GardenLevel {
        // Something solid (an obstacle, an entrance or a snowball) of this level's own grid lies on
        // the player's tile.
        bool playerTileFilled = false;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
    };
    class Garden {
      public:
        virtual ~Garden() = default;
        // The garden world exists.
        virtual bool exists() const = 0;
        // The garden is the active world.
        virtual bool active() const = 0;
        // Restores the garden's level at this number (if it has one) from the record, taking the
        // player out of it and back in when it is the level the player is in.
        virtual void reloadLevel(int32_t number) = 0;
        // The garden's level at this number, or nothing when the garden has none there.
        virtual std::optional<GardenLevel> level(int32_t number) const = 0;
        // Moves the garden's player to this tile of the level at this number: out of that level's
        // grid and back in.
        virtual void movePlayer(int32_t number, int32_t x, int32_t y) = 0;
    };
    static void useGarden(Garden* garden) { connectedGarden = garden; }
    static Garden* garden() { return connectedGarden; }
    // The connected garden; throws when none is.
    static Garden& connected();

    static void save();
    static void toggle();

    // Calls the callback at once when saving to the cloud is off, otherwise after the first
    // initial merge.
    static void init(std::function<void()> callback);

    // Merges the cloud copy's text into the progress record and saves it. The merge is made on a
    // copy of the record, which replaces it only when the whole merge succeeded: a damaged or
    // foreign copy is logged and leaves the local progress as it was. When the garden cannot follow
    // the merged record (a level that does not rebuild, no saved place for the player), the record
    // stays merged but nothing is saved, and the failure is logged.
    static void mergeData(std::string_view text, bool initialMerge = true);

    // The local entries in order, then the cloud entries the local list lacks (null stays null
    // when the cloud list is null or empty).
    static Record mergeLists(Record local, const Record& cloud);
    // Merges one level record of the cloud copy into `local`; true when the cloud's record
    // replaced the local one.
    static bool mergeLevel(Record& local, int32_t number, const Record& cloud, bool localIsAtLeastAsNew);
    // Switches on the flags of BOOLEANS_TO_MERGE that are true in the cloud copy.
    static void mergeMisc(Record& local, const Record& cloud);
    // Takes over where the player was.
    static void mergePlayerState(Record& local, const Record& cloud);
    // Moves the garden's player off a tile the merge has filled, to the tile saved for it.
    static void checkPlayerPosition();

    static void resetForTests();

  private:
    static inline Garden* connectedGarden = nullptr;
};
