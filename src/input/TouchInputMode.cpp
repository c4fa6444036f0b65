// The fade shared by the walk and push previews' drawn pieces.
#include "input/TouchInputMode.h"

#include "entities/Entity.h"
#include "platform/Tween.h"
#include "render/SpritesheetView.h"

void TouchInputMode::fadeOut(const std::vector<std::shared_ptr<Entity>>& pieces, double delay,
                             const std::function<void()>& clear) {
    for (const auto& e : pieces) {
        if (!e->view) continue;
        platform::Tween::tween(e->view, 0.5, e->view->tweenProperties({{"alpha", 0}}))
            ->delay(delay)
            .autoVisible(false)
            .onComplete(clear);
    }
    // Without views (a world with no sheets) nothing can fade: the preview goes at once.
    if (!pieces.empty() && !pieces.front()->view) clear();
}

void TouchInputMode::stopFade(const Entity& piece, bool quietly) {
    if (piece.view) platform::Tween::stop(piece.view, {"alpha"}, false, !quietly);
}
