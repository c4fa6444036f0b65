// Where the layout editor is drawn: the game's shared view, which draws the editor's renderer through
// the editor's camera while the editor is on the stage. The game connects it once at start-up
// (LevelArranger::useView); an editor that reaches the stage before that throws.
#pragma once

class LevelArranger;

class EditorView {
  public:
    virtual ~EditorView() = default;
    // The view draws the editor from now on.
    virtual void show(LevelArranger& editor) = 0;
    // The view draws no editor any more.
    virtual void clear() = 0;
};
