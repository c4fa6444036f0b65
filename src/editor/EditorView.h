// Where the layout editor is drawn: the game's shared view, which draws the editor's renderer through
// the editor's camera while the editor is on the stage. The editor places the view in its frame step,
// never while the view draws: a frame that redraws only what changed may skip the drawing. The game
// connects it once at start-up (LevelArranger::useView); an editor that reaches the stage before that
// throws.
#pragma once

#include "platform/geom/Matrix.h"

class LevelArranger;

class EditorView {
  public:
    virtual ~EditorView() = default;
    // The view draws the editor from now on.
    virtual void show(LevelArranger& editor) = 0;
    // The view's transform from now on: tiles to stage pixels (the editor camera's matrix).
    virtual void place(const platform::Matrix& matrix) = 0;
    // The view draws no editor any more.
    virtual void clear() = 0;
};
