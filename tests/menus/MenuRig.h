// A headless stage with bubble sheets, its own HOME for the settings and progress files, the menu
// sounds and opened addresses recorded, and keys sent to the stage.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BubbleRig.h"
#include "menus/Menu.h"
#include "menus/MenuHooks.h"
#include "platform/KeyboardEvent.h"
#include "shell/Main.h"

struct MenuRig : BubbleRig {
    std::string home;
    std::string previousHome;
    std::vector<std::string> sounds;
    std::vector<std::string> opened;

    MenuRig() {
        char pattern[] = "/tmp/tarnwick-menus-XXXXXX";
        home = mkdtemp(pattern);
        previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home.c_str(), 1);
        Main::focused = true;
        MenuHooks::play = [this](const std::string& id) { sounds.push_back(id); };
        MenuHooks::openURL = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    ~MenuRig() override {
        Files::flush();
        setenv("HOME", previousHome.c_str(), 1);
        std::filesystem::remove_all(home);
    }

    void key(const char* type, int code) {
        platform::KeyboardEvent event(type, code);
        stage().dispatchEvent(event);
    }
    void press(int code) { key(platform::KeyboardEvent::KEY_DOWN, code); }
    void release(int code) { key(platform::KeyboardEvent::KEY_UP, code); }

    std::string saved(const std::string& name) {
        Files::flush();
        std::ifstream in(Files::getStorageDirectory() + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A menu on the stage, past its first frame (keys reach it) and opened.
    template <class M> std::shared_ptr<M> shown(std::shared_ptr<M> menu) {
        menu->setX(378);
        menu->setY(252);
        stage().addChild(menu);
        step(0.4);
        return menu;
    }
};
