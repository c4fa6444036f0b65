// Snowman records: shared dream looks and dissolving a dream group.
#include "entities/Dizedur.h"

#include "entities/Entity.h"
#include "entities/EntityRoom.h"
#include "entities/SnowmanGarden.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/Random.h"
#include "platform/Error.h"
#include "render/AnimatorQueue.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"

// Lets the snowmen on one dream tile swap looks, and breaks such a group up again. The looks of
// the others are gathered from the records of the connected garden's rooms and kept in sharedHeads
// and sharedBodies; each resting animation draws from them and queues the next draw. Leaving the
// dream clears both lists, so a later group is gathered afresh. setGarden must have supplied a
// garden before a group is gathered or dissolved.
std::string Dizedur::toString() const {
    return "[ Dizedur name = " + name + " head = " + head + " body = " + body + " x = " + std::to_string(x) +
           " y = " + std::to_string(y) + " assigned = " + (assigned ? "true" : "false") + " ]";
}

SnowmanGarden& Dizedur::connectedGarden() {
    if (!garden_) throw platform::Error("The snowman records' garden is not connected");
    return *garden_;
}

// Equal looks are kept as separate entries, so they weigh more in the draw: with an own head "a"
// and two others "b", this gives {"b", "b"} and "b" comes up two times in three. A record alone on
// its tile gets an empty list.
std::vector<std::string> Dizedur::shared(bool heads) const {
    std::vector<std::string> found;
    for (EntityRoom* room : connectedGarden().gardenRooms()) {
        if (!room) continue;
        for (const auto& r : room->snowmanRecords()) {
            if (r.get() != this && r->inDream && r->dreamX == dreamX && r->dreamY == dreamY) {
                found.push_back(heads ? r->head : r->body);
            }
        }
    }
    return found;
}

void Dizedur::calculateSharedHeads() {
    // The test is on the optional, so an empty list also counts as worked out and is not gathered
    // again.
    if (!sharedHeads) sharedHeads = shared(true);
}

void Dizedur::calculateSharedBodies() {
    if (!sharedBodies) sharedBodies = shared(false);
}

void Dizedur::animateHead(const std::shared_ptr<Entity>& entity, const void*) {
    animatePart(entity, true);
}

void Dizedur::animateBody(const std::shared_ptr<Entity>& entity, const void*) {
    animatePart(entity, false);
}

void Dizedur::animatePart(const std::shared_ptr<Entity>& entity, bool head) {
    if (head) {
        calculateSharedHeads();
    } else {
        calculateSharedBodies();
    }
    // Each variant of the group equally often: the group's other looks and this record's own. A
    // group of three draws one of three, as planned; a smaller one never names a missing variant.
    std::vector<std::string> variants = head ? *sharedHeads : *sharedBodies;
    // Added to the copy, not to the kept list, which would otherwise grow with each repeat. It
    // also means there is at least one variant to draw.
    variants.push_back(head ? this->head : body);
    const std::string& variant =
        variants[static_cast<std::size_t>(Random::int_(static_cast<int32_t>(variants.size())))];
    auto animator = entity->view->animator;
    animator->idle((head ? "small_dizedur_" : "medium_dizedur_") + variant, 8, false);
    std::weak_ptr<Dizedur> self = weak_from_this();
    std::weak_ptr<Entity> part = entity;
    animator->queue->call([self, part, head] {
        auto record = self.lock();
        auto e = part.lock();
        if (record && e) record->animatePart(e, head);
    });
}

void Dizedur::removeFromDream() {
    // Copied first: this record is matched like the others, and its own values never change here.
    const int32_t tileX = dreamX, tileY = dreamY;
    for (EntityRoom* room : connectedGarden().gardenRooms()) {
        if (!room) continue;
        bool changed = false;
        for (const auto& r : room->snowmanRecords()) {
            if (!r->inDream || r->dreamX != tileX || r->dreamY != tileY) continue;
            r->inDream = false;
            r->sharedHeads.reset();
            r->sharedBodies.reset();
            if (Entities* garden = room->worldGrid()) {
                if (auto marker = garden->at(r->x, r->y, EntityType::void_)) {
                    // The local pointer keeps the marker alive after its grid lets go of it, so
                    // its queue can still be stopped.
                    if (marker->parent) marker->parent->remove(marker);
                    marker->view->animator->queue->stop();
                }
            }
            changed = true;
        }
        if (changed) room->saveSnowmanRecords();
    }
}
