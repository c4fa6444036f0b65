// The layout editor in the running game (the development platform): its view in the scene, and
// opening it from the garden. Start-up connects it.
#pragma once

#include <string>

class EditorSide {
  public:
    EditorSide() = delete;

    // The project's folder of layout files, which the layout editor reads and writes.
    static inline std::string resources = "resources";

    // Connects the scene's game view as the editor's view.
    static void connect();
    // Builds the editor on the layout file and puts it in the place of the world shown now. Throws
    // when the layout cannot be read.
    static void open(const std::string& filename);
};
