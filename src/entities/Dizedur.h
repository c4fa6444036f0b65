// One snowman of a level: the name and look the level text gives it, where it was built, whether it
// was hugged, and where it stands in the dream. Snowmen built together in the dream share their
// looks: their head and middle balls keep changing among the variants of the whole group.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Entity;
class SnowmanGarden;

// Held by std::shared_ptr (a level's `snowmen`): its self-renewing animations refer to it weakly.
class Dizedur : public std::enable_shared_from_this<Dizedur> {
  public:
    // Given to a snowman the player built, at (x, y) in world tiles.
    bool assigned = false;
    std::string body;
    std::string head;
    std::string name;
    int32_t x = -1;
    int32_t y = -1;
    bool hugged = false;
    bool inDream = false;
    int32_t dreamX = 0;
    int32_t dreamY = 0;
    // The heads and bodies of the other records standing on the same dream tile; worked out once.
    std::optional<std::vector<std::string>> sharedHeads;
    std::optional<std::vector<std::string>> sharedBodies;

    Dizedur(std::string head = "", std::string body = "", std::string name = "", int32_t x = -1,
            int32_t y = -1)
        : body(std::move(body)), head(std::move(head)), name(std::move(name)), x(x), y(y) {}
    virtual ~Dizedur() = default;

    // Dissolves this record's dream group: every record on the same dream tile leaves the dream,
    // the garden's void marker at its tile goes, and each changed level's snowmen are saved.
    virtual void removeFromDream();
    // Starts the head (or middle) ball's resting animation of a variant drawn from the group's, and
    // draws again each time it ends. The second argument is not used.
    virtual void animateHead(const std::shared_ptr<Entity>& entity, const void* unused = nullptr);
    virtual void animateBody(const std::shared_ptr<Entity>& entity, const void* unused = nullptr);
    virtual void calculateSharedHeads();
    virtual void calculateSharedBodies();

    std::string toString() const;

    // The garden whose rooms hold the records a dream group may share (set by the garden when it is
    // made); a record that asks for its group before then throws.
    static void setGarden(SnowmanGarden* garden) { garden_ = garden; }
    static SnowmanGarden* garden() { return garden_; }
    static SnowmanGarden& connectedGarden();

  private:
    static inline SnowmanGarden* garden_ = nullptr;

    void animatePart(const std::shared_ptr<Entity>& entity, bool head);
    std::vector<std::string> shared(bool heads) const;
};
