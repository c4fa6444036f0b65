// A menu that fans out of the selected option of another menu: it follows that bubble every frame,
// sizes its fan from it and the screen, goes back to its parent and leaves the display list once
// it has closed.
#pragma once

#include "menus/Menu.h"

class Submenu : public Menu {
  public:
    // The parent's selection must stay set while the submenu lives: it is the option it opened from.
    explicit Submenu(Menu& menu);
    ~Submenu() override;

    Menu* menu = nullptr;

    void onAddedToStage(platform::Event& event) override;
    void onRemovedFromStage(platform::Event& event) override;
    void back() override;
    void layout(double hint = 0) override;
    const std::vector<std::shared_ptr<Bubble>>&
    set_options(std::vector<std::shared_ptr<Bubble>> value) override;
    virtual void onResize(platform::Event* event = nullptr);
    virtual void onEnterFrame(platform::Event& event);
    virtual void draw();

  private:
    platform::ListenerToken enterFrameToken_;
    platform::ListenerToken resizeToken_;
    std::weak_ptr<platform::EventDispatcher> resizeStage_;
};
