#include "soak/Soak.h"

#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <typeinfo>

#include "dream/DreamWorld.h"
#include "entities/Entity.h"
#include "entities/History.h"
#include "hud/HUD.h"
#include "hud/HUDElement.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "level/LevelScene.h"
#include "menus/Bubble.h"
#include "menus/BubbleSurroundings.h"
#include "menus/Menu.h"
#include "menus/MenuHooks.h"
#include "menus/Submenu.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/Overworld.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/HeadlessBackend.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"
#include "platform/Tween.h"
#include "platform/sound/SilentSoundOutput.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundEngine.h"
#include "render/AnimatorQueue.h"
#include "render/ReverseAnimator.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/Transition.h"
#include "render/camera/Camera.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"
#include "shell/Main.h"
#include "shell/Scene.h"
#include "storage/Config.h"
#include "storage/Files.h"
#include "storage/Progress.h"
#include "storage/RecordValues.h"
#include "support/FinishedGarden.h"
#include "support/FreshStart.h"
#include "support/ReadFile.h"

namespace soak {

namespace {

constexpr int LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40;
constexpr int KEY_W = 87, KEY_A = 65, KEY_S = 83, KEY_D = 68;
constexpr int KEY_Z = 90, KEY_R = 82, ESCAPE = 27, ENTER = 13, SPACE = 32, KEY_F = 70;
constexpr double FRAME = 1.0 / 60.0;

std::string packRoot() {
    if (const char* env = std::getenv("TARNWICK_ASSETS")) return env;
    return std::string(TARNWICK_BINARY_DIR) + "/assets";
}

// The first night: every room of the day complete, the garden dark.
std::string nightSave() {
    return testsupport::readFile(std::string(TARNWICK_FIXTURES) + "/saves/first-night.json");
}

// One run of the game's process: every static service fresh, a headless stage, the game's main
// object. Destroyed as ShellRig does: the load threads finish, the main object leaves the stage,
// then the services are reset.
struct Process {
    testsupport::FreshStart fresh;
    std::unique_ptr<platform::Application> app;
    std::shared_ptr<Main> main;

    ~Process() {
        if (main) {
            for (int i = 0; i < 20000 && !main->loaded.load(); ++i) {
                app->frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (main->parent()) main->parent()->removeChild(main.get());
        }
        main.reset();
        Scene::reset();
    }
};

// A fade of the whole screen is under way (what it hides has not happened, or not yet shown).
bool fading() {
    for (const auto& fade : {Scene::dark, Scene::light})
        if (fade && platform::Tween::isTweening(platform::TweenTarget(fade))) return true;
    return false;
}

int ballSize(int32_t type) {
    return type & 0xFFFF;
}

const char* sizeName(int size) {
    return size >= 3 ? "large" : size == 2 ? "medium" : "small";
}

bool isBall(int32_t type) {
    return type > 0 && (type & EntityType::snowball);
}

// A thing that takes its cell alone: the player, or an obstacle that is no ball and no seat.
bool isSolidObstacle(int32_t type) {
    return type > 0 && (type & EntityType::obstacle) && !(type & EntityType::snowball) &&
           !(type & EntityType::sittable);
}

// Snowballs the level text places: a digit stands for one ball or a stack of two.
int textBalls(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const size_t start =
        lines.size() > 2 && !lines[2].empty() && std::isdigit((unsigned char)lines[2][0]) ? 3 : 2;
    int n = 0;
    for (size_t r = start; r < lines.size(); ++r)
        for (char c : lines[r])
            n += (c == '1' || c == '2' || c == '4') ? 1 : (c == '3' || c == '5' || c == '6') ? 2 : 0;
    return n;
}

std::string where(const Entity& e) {
    return EntityType::toString(e.type) + " at (" + std::to_string(e.x) + ", " + std::to_string(e.y) + ")";
}

// The cells of a grid that list the entity.
std::string listedAt(const Entities& grid, const Entity& e) {
    std::string found;
    for (size_t r = 0; r < grid.map.size(); ++r)
        for (size_t c = 0; c < grid.map[r].size(); ++c)
            if (const auto& cell = grid.map[r][c])
                for (const auto& other : cell->physical)
                    if (other.get() == &e)
                        found += " (" + std::to_string(grid.bounds.x + static_cast<int32_t>(c)) + ", " +
                                 std::to_string(grid.bounds.y + static_cast<int32_t>(r)) + ")";
    return found.empty() ? " nowhere" : found;
}

struct FileStamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const FileStamp& o) const { return time == o.time && size == o.size; }
};

// What a saved garden holds that a restart must bring back: each room's completion and its balls.
using GardenSnapshot = std::map<int, std::pair<bool, std::vector<std::tuple<int32_t, int32_t, int32_t>>>>;

GardenSnapshot snapshotOf(const Overworld& garden) {
    GardenSnapshot s;
    for (const auto& level : garden.levels) {
        if (!level || level->levelID < 0) continue;
        auto& entry = s[level->levelID];
        entry.first = level->get_completed();
        for (const auto& e : level->entities->array)
            if (isBall(e->type)) entry.second.emplace_back(e->type, e->x, e->y);
        std::sort(entry.second.begin(), entry.second.end());
    }
    return s;
}

std::string diff(const GardenSnapshot& before, const GardenSnapshot& after) {
    for (const auto& [id, room] : before) {
        auto it = after.find(id);
        if (it == after.end()) return "room " + std::to_string(id) + " is gone";
        if (it->second.first != room.first)
            return "room " + std::to_string(id) +
                   (room.first ? " was complete and is not" : " became complete");
        if (it->second.second != room.second) {
            std::ostringstream o;
            o << "room " << id << ": balls saved";
            for (auto [t, x, y] : room.second)
                o << " " << EntityType::toString(t) << "@" << x << "," << y;
            o << "; balls after the restart";
            for (auto [t, x, y] : it->second.second)
                o << " " << EntityType::toString(t) << "@" << x << "," << y;
            return o.str();
        }
    }
    return "";
}

class Run {
  public:
    Run(const Script& script, const Options& options) : script_(script), options_(options) {
        if (options.home.empty()) {
            char pattern[] = "/tmp/tarnwick-soak-XXXXXX";
            home_ = mkdtemp(pattern);
            ownHome_ = true;
        } else {
            home_ = options.home;
        }
        previousHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home_.c_str(), 1);
    }
    ~Run() {
        process_.reset();
        setenv("HOME", previousHome_.c_str(), 1);
        std::error_code ec;
        if (ownHome_ && !(options_.keepHome && !outcome_.fault.empty()))
            std::filesystem::remove_all(home_, ec);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    Outcome go();

  private:
    // --- The process ---
    void writeStart();
    bool startProcess(Form form);
    enum class Exit { Save, Kill, KillWriting };
    void quit(Exit exit, int moment = 0, int cut = 0);
    // Frames until the world in play is at rest, at most `frames`; says whether it came to rest.
    bool settle(int frames);
    bool atRest() const;
    void afterFrame();
    void plant();
    void plantBetweenActions();
    void live(const char* check) { liveNow_.insert(check); }
    std::string storage() const { return home_ + "/Library/Application Support/Quillmere/"; }

    // --- Input ---
    void frame();
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    platform::Stage& stage() { return process_->app->stage(); }
    bool fingerForm() const { return form_ != Form::Keys; }
    void press(int key);
    void release(int key);
    bool onUndoOrReset(double x, double y);
    void sendUndo();
    bool undoPlayedOut(const Overworld& world);
    void fingerDown(double x, double y);
    void fingerMove(double x, double y);
    void fingerUp(double x, double y);
    void drag(platform::Point from, platform::Point to);
    std::optional<platform::Point> stagePointOf(const Overworld& world, double tx, double ty);
    void perform(const Action& action);

    // --- Checks ---
    std::shared_ptr<Overworld> active() const {
        return std::dynamic_pointer_cast<Overworld>(Main::activeWorld);
    }
    void check();
    void fail(const std::string& fault, const std::string& detail) {
        if (outcome_.fault.empty()) {
            outcome_.fault = fault;
            outcome_.detail = detail;
        }
    }
    void checkRooms(const Overworld& garden);
    void checkDreamBalls();
    void checkGrid(const Overworld& world, const char* which);
    void checkPlayer(const Overworld& world);
    void checkInputTaken();
    void checkWorldsApart();
    void checkFiles();
    void checkProgressRecord(const std::string& file, const Files::Record& record);
    void checkRoomsKept(const std::string& file, const Files::Record& written, const Files::Record& read);
    void checkConfigRecord(const std::string& file, const Files::Record& record);
    void checkLastGoodRecord(const std::optional<Files::Record>& progress,
                             const std::optional<Files::Record>& config);
    void noteCoverage();

    const Script& script_;
    const Options& options_;
    Outcome outcome_;
    std::string home_;
    std::string previousHome_;
    bool ownHome_ = false;
    std::unique_ptr<Process> process_;
    Form form_ = Form::Keys;
    // Keys kept down across actions (Down until Up), and every key down at this moment.
    std::set<int> held_;
    std::set<int> keysDown_;
    bool fingerOnUndoOrReset_ = false;
    bool quitRequested_ = false;
    std::vector<int> textBalls_;
    // Seconds of game time, the window in front, since the world in play last took input; a restart
    // keeps them while the player waits (see checkInputTaken).
    double withoutInput_ = 0;
    // The player gave input (a key, a finger, a click on a menu) since the world last took input.
    bool offered_ = false;
    // The game took input since it last started; if not, the seconds (counted as above) it has kept
    // the player's input waiting since then.
    bool startTook_ = false;
    double startWaited_ = 0;
    // The player the last frame saw and its tile (a step taken shows as a new tile).
    std::weak_ptr<Entity> stepper_;
    int32_t stepperX_ = 0;
    int32_t stepperY_ = 0;
    // An undo or a reset was sent to the game and has not yet played out: dream balls may come back.
    bool undoSent_ = false;
    // The dream's balls at the last frame, by entity, with their sizes; and the stay they belong to.
    std::map<const Entity*, std::pair<std::weak_ptr<Entity>, int>> dreamBalls_;
    std::weak_ptr<Overworld> dreamSeen_;
    std::map<std::string, FileStamp> stamps_;
    // Each saved file's text as last seen, and the text before it (a write the soak tears apart).
    std::map<std::string, std::string> text_;
    std::map<std::string, std::optional<std::string>> before_;
    // When each file's text last changed (a count of changes seen): the latest is the write a kill
    // tears.
    std::map<std::string, long> changedAt_;
    long changes_ = 0;
    bool planted_ = false;
    // The checks that compared something during the action now playing.
    std::set<std::string> liveNow_;
    long frames_ = 0;
    const bool trace_ = std::getenv("SOAK_TRACE") != nullptr;
};

void Run::writeStart() {
    std::string save;
    switch (script_.start) {
    case Start::Fresh:
        return;
    case Start::Finished:
        save = finishedGarden();
        break;
    case Start::Night:
    case Start::Dream:
        save = nightSave();
        break;
    }
    std::filesystem::create_directories(storage());
    std::ofstream(storage() + Files::PROGRESS, std::ios::binary) << save;
}

bool Run::startProcess(Form form) {
    form_ = form;
    held_.clear();
    keysDown_.clear();
    fingerOnUndoOrReset_ = false;
    quitRequested_ = false;
    // A restart the player made while the game kept them waiting is no answer to their input: the
    // new start must take input before the time runs out.
    if (!offered_) withoutInput_ = 0;
    startTook_ = false;
    startWaited_ = 0;
    stepper_.reset();
    undoSent_ = false;
    dreamBalls_.clear();
    dreamSeen_.reset();
    process_ = std::make_unique<Process>();
    // Sounds keep the game's clock, not a device's: a device mixes on the wall clock, which would
    // make a seed play differently on a busy machine, and costs more than the game's own work.
    platform::SoundEngine::useOutput(std::make_unique<platform::SilentSoundOutput>());
    process_->fresh.clock.set(100);
    platform::Assets::setRoot(packRoot());
    process_->app = platform::Application::createHeadless(756, 504);
    auto& backend = static_cast<platform::HeadlessBackend&>(process_->app->backend());
    backend.setSupportsTouch(form == Form::TouchScreen || form == Form::Phone);
    GameHooks::install();
    // "Save and quit" ends this run of the game; the soak then starts the next one.
    MenuHooks::quit = [this] { quitRequested_ = true; };
    MenuHooks::openURL = [](const std::string&) { return false; };
    Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
    const TargetPlatform platformValue = form == Form::Development ? TargetPlatform::Dev
                                         : form == Form::Phone     ? TargetPlatform::Android
                                                                   : TargetPlatform::PC;
    process_->main = Main::create(*process_->app, platformValue);
    // The load threads run at their own speed: the game's time stands still until they are done,
    // so that a seed plays the same on a slow machine.
    for (int i = 0; i < 60000 && !process_->main->loaded.load(); ++i) {
        process_->app->frame();
        if (!process_->main->loaded.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!process_->main->loaded.load()) {
        fail("start-up", "the load threads never finished");
        return false;
    }
    for (int i = 0; i < 3000 && process_->main->loading; ++i)
        frame();
    if (process_->main->loading || !Main::overworld) {
        fail("start-up", "the preloader never handed over to the garden");
        return false;
    }
    if (textBalls_.empty())
        for (const auto& text : LevelData::levels)
            textBalls_.push_back(textBalls(text));
    return true;
}

namespace {

// The files in a folder, by name, with their text.
std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = testsupport::readFile(entry.path());
    return files;
}

// Makes the folder hold exactly these files.
void putFiles(const std::string& folder, const std::map<std::string, std::string>& files) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (!files.count(entry.path().filename().string())) std::filesystem::remove(entry.path(), ec);
    for (const auto& [file, text] : files)
        std::ofstream(folder + file, std::ios::binary) << text;
}

// The progress record of the files with the first room's completion turned over (a planted fault).
std::string altered(std::map<std::string, std::string>& files) {
    auto record = files.count(Files::PROGRESS) ? Files::parse(files[Files::PROGRESS]) : std::nullopt;
    if (!record) record = Files::Record::object();
    auto& room = (*record)["levels"]["0"];
    room["completed"] =
        !(room.contains("completed") && room["completed"].is_boolean() && room["completed"].get<bool>());
    return record->dump(1, '\t');
}

// A file and its backup both holding the text, or both gone for none.
void putRecord(std::map<std::string, std::string>& files, const std::string& name,
               const std::optional<std::string>& text) {
    for (const std::string& file : {name, name + ".bak"}) {
        if (text)
            files[file] = *text;
        else
            files.erase(file);
    }
}

} // namespace

// The world in play is at rest: still, nothing queued, no fade under way, no ending, and its input
// mode current or a menu open. What the garden shows then is what its files hold.
bool Run::atRest() const {
    auto w = active();
    if (!w || !Main::overworld || w->ending || Main::overworld->ending || w->walkingOut) return false;
    if (w->state != PlayerState::Still || !w->inputQueue.empty() || fading()) return false;
    return w->inputMode || w->menu;
}

bool Run::settle(int n) {
    for (int i = 0; i < n && !atRest(); ++i)
        frame();
    return atRest();
}

void Run::quit(Exit exit, int moment, int cut) {
    std::optional<GardenSnapshot> saved;
    if (exit == Exit::Save) {
        Files::flush();
        // The garden at rest is what the saved files must bring back.
        if (atRest()) saved = snapshotOf(*Main::overworld);
    } else {
        // A kill: what was queued and not yet taken is never written, and nothing after it is.
        Files::discardPending();
        Files::flush();
    }
    checkFiles();
    std::map<std::string, std::string> onDisk = filesIn(storage());
    if (exit == Exit::KillWriting) {
        // Killed while the saving thread wrote the last text of a file: its temporary copy (or the
        // backup's) half or wholly written and not yet renamed, the rest as that write found it.
        const std::string name =
            changedAt_[Files::PROGRESS] >= changedAt_[Files::CONFIG] ? Files::PROGRESS : Files::CONFIG;
        if (before_.count(name) && text_.count(name)) {
            ++outcome_.coverage.killsWriting;
            const std::optional<std::string>& old = before_[name];
            const std::string& text = text_[name];
            const std::string part = text.substr(0, text.size() * static_cast<size_t>(cut % 1000) / 1000);
            const std::string torn = moment % 2 == 0 ? part : text;
            if (moment % 4 < 2) {
                putRecord(onDisk, name, old);
                onDisk[name + ".tmp"] = torn;
            } else {
                onDisk[name] = text;
                if (old)
                    onDisk[name + ".bak"] = *old;
                else
                    onDisk.erase(name + ".bak");
                onDisk[name + ".bak.tmp"] = torn;
            }
        }
    }
    process_.reset();
    if (exit != Exit::Save) {
        // Nothing the process did while it was being taken down reached the disk.
        putFiles(storage(), onDisk);
    } else if (options_.plant == Plant::SavedRecordAltered) {
        auto files = filesIn(storage());
        putRecord(files, Files::PROGRESS, altered(files));
        putFiles(storage(), files);
    }
    ++outcome_.coverage.restarts;
    if (exit != Exit::Save) ++outcome_.coverage.kills;
    checkFiles();

    // The last good record: what the files hold now (a write torn by the kill left the file as it
    // was before that write, or the new text once it had been renamed into place), read by the game's
    // own readers while no game runs. The settings read back as they were saved.
    std::optional<Files::Record> progress, config;
    bool readable = true;
    for (const std::string& name : {Files::PROGRESS, Files::CONFIG}) {
        if (!std::filesystem::exists(storage() + name)) continue;
        auto record = Files::parse(testsupport::readFile(storage() + name));
        if (!record) {
            readable = false;
            continue;
        }
        if (name == Files::PROGRESS) {
            Progress::initFrom(*record);
            progress = Progress::data;
            continue;
        }
        Config::loadFrom(*record);
        config = Config::toRecord();
        live("files");
        for (const auto& [key, value] : config->items())
            if (!record->contains(key) || (*record)[key] != value)
                fail("every saved file loads", name + " reads back " + key + " as " + value.dump() +
                                                   ", saved " +
                                                   (record->contains(key) ? (*record)[key].dump() : "none"));
    }

    std::map<std::string, std::string> good;
    if (options_.plant == Plant::StartReadsAnotherRecord) {
        good = filesIn(storage());
        auto files = good;
        putRecord(files, Files::PROGRESS, altered(files));
        putFiles(storage(), files);
    }
    const bool started = startProcess(form_);
    if (options_.plant == Plant::StartReadsAnotherRecord) {
        // The game has read its files: the disk holds the last good record again.
        Files::flush();
        putFiles(storage(), good);
    }
    if (!started) return;
    if (readable) checkLastGoodRecord(progress, config);
    if (saved) {
        live("restart");
        const std::string changed = diff(*saved, snapshotOf(*Main::overworld));
        if (!changed.empty()) fail("restart brings back the saved garden", changed);
    }
}

void Run::frame() {
    process_->fresh.clock.advance(FRAME);
    process_->app->frame();
    ++frames_;
    afterFrame();
}

// What happens between two frames, whatever the action: the fault planted, if any, and the checks
// that must see every frame (a step that undid itself within one action would hide from the others).
void Run::afterFrame() {
    if (options_.plant != Plant::None) plant();
    checkInputTaken();
    checkDreamBalls();
}

void Run::plant() {
    auto w = active();
    if (!w) return;
    switch (options_.plant) {
    case Plant::InputNeverTaken:
        if (w->menu) w->set_menu(nullptr);
        w->set_inputMode(nullptr);
        w->inputQueue.clear();
        break;
    case Plant::DreamBallVanishes:
    case Plant::DreamBallDropsToSmall: {
        // Once the dream's balls have been seen, out of any grace.
        if (planted_ || !w->dream || dreamSeen_.lock() != w || undoSent_) break;
        for (const auto& e : std::vector<std::shared_ptr<Entity>>(w->entities->array)) {
            if (e->type != EntityType::large || !e->parent) continue;
            Entities* grid = e->parent;
            grid->remove(e);
            if (options_.plant == Plant::DreamBallDropsToSmall) {
                if (e->view) e->view->set_type(EntityType::small);
                e->set_type(EntityType::small);
                grid->add(e);
            }
            planted_ = true;
            break;
        }
        break;
    }
    default:
        break;
    }
}

void Run::plantBetweenActions() {
    auto w = active();
    if (planted_ || !w || !Main::overworld) return;
    const auto garden = Main::overworld;
    switch (options_.plant) {
    case Plant::RoomBallVanishes:
        // The garden out of play, or in play at rest.
        if (w == garden && !atRest()) break;
        for (const auto& level : garden->levels) {
            if (!level || level->levelID < 0) continue;
            for (const auto& e : std::vector<std::shared_ptr<Entity>>(level->entities->array)) {
                if (!isBall(e->type) || !e->parent) continue;
                // A room's grid passes the removal on to its world's.
                e->parent->remove(e);
                planted_ = true;
                return;
            }
        }
        break;
    case Plant::BallLeavesItsCells:
        if (!atRest()) break;
        for (const auto& e : w->entities->array) {
            if (!isBall(e->type)) continue;
            e->set_x(e->x + 1);
            planted_ = true;
            return;
        }
        break;
    case Plant::PlayerOnClosedGate: {
        const auto& p = w->player;
        if (w != garden || !atRest() || !p || !p->parent || !p->visible) break;
        for (const auto& gate : w->entities->array) {
            if (gate->type <= 0 || !(gate->type & EntityType::entrance_closed)) continue;
            // A gate tile nothing solid stands on, so that only the player's own rule can see it.
            const Cell* cell = w->entities->cell(gate->x, gate->y);
            if (!cell || std::any_of(cell->physical.begin(), cell->physical.end(), [](const auto& e) {
                    return e->type == EntityType::player || isSolidObstacle(e->type) || isBall(e->type);
                }))
                continue;
            Entities* grid = p->parent;
            grid->remove(p);
            p->set_x(gate->x);
            p->set_y(gate->y);
            grid->add(p);
            planted_ = true;
            return;
        }
        break;
    }
    case Plant::InputQueuedOffStage: {
        const std::shared_ptr<Overworld> other =
            w == garden ? std::static_pointer_cast<Overworld>(Main::dreamWorld) : garden;
        if (!other || other == w) break;
        other->inputQueue.push_back(UP);
        planted_ = true;
        break;
    }
    default:
        break;
    }
}

void Run::press(int key) {
    // Z (and U, Backspace) undo, R resets.
    if (key == KEY_Z || key == KEY_R || key == 85 || key == 8) sendUndo();
    offered_ = true;
    keysDown_.insert(key);
    stage().keyDown(key);
}

void Run::release(int key) {
    keysDown_.erase(key);
    stage().keyUp(key);
}

// The point lies on the on-screen undo or reset control (a finger there undoes or resets).
bool Run::onUndoOrReset(double x, double y) {
    auto hud = std::dynamic_pointer_cast<HUD>(Scene::hud);
    if (!hud) return false;
    for (const auto& control : {hud->undo, hud->reset}) {
        if (!control || !control->stage()) continue;
        const auto r = control->getBounds(&stage());
        if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) return true;
    }
    return false;
}

void Run::fingerDown(double x, double y) {
    offered_ = true;
    if (onUndoOrReset(x, y)) {
        fingerOnUndoOrReset_ = true;
        sendUndo();
    }
    if (form_ == Form::TouchScreen || form_ == Form::Phone) {
        stage().touch(platform::TouchEvent::TOUCH_BEGIN, 7, x, y);
    } else {
        stage().mouseMove(x, y, false);
        stage().mouseDown(x, y);
    }
}

void Run::fingerMove(double x, double y) {
    if (form_ == Form::TouchScreen || form_ == Form::Phone)
        stage().touch(platform::TouchEvent::TOUCH_MOVE, 7, x, y);
    else
        stage().mouseMove(x, y, true);
}

void Run::fingerUp(double x, double y) {
    fingerOnUndoOrReset_ = false;
    if (form_ == Form::TouchScreen || form_ == Form::Phone)
        stage().touch(platform::TouchEvent::TOUCH_END, 7, x, y);
    else
        stage().mouseUp(x, y);
}

void Run::drag(platform::Point from, platform::Point to) {
    fingerDown(from.x, from.y);
    frame();
    constexpr int moves = 6;
    for (int i = 1; i <= moves; ++i) {
        fingerMove(from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves);
        frame();
    }
    fingerUp(to.x, to.y);
    frame();
}

std::optional<platform::Point> Run::stagePointOf(const Overworld& world, double tx, double ty) {
    if (!world.camera) return std::nullopt;
    return world.camera->get_matrix().transformPoint(platform::Point{tx, ty});
}

const int kDirX[] = {-1, 0, 1, 0};
const int kDirY[] = {0, -1, 0, 1};

void Run::perform(const Action& action) {
    auto& s = stage();
    switch (action.op) {
    case Op::Tap:
        press(action.a);
        frame();
        release(action.a);
        frame();
        break;
    case Op::Hold:
        press(action.a);
        for (int i = 0; i < action.b; ++i) {
            frame();
            if (quitRequested_) break;
        }
        release(action.a);
        frame();
        break;
    case Op::Down:
        held_.insert(action.a);
        press(action.a);
        frame();
        break;
    case Op::Up:
        held_.erase(action.a);
        release(action.a);
        frame();
        break;
    case Op::Idle:
        for (int i = 0; i < action.a && !quitRequested_; ++i)
            frame();
        break;
    case Op::Focus:
        s.windowFocus(action.a != 0);
        frame();
        break;
    case Op::Resize:
        static_cast<platform::HeadlessBackend&>(process_->app->backend()).setDrawableSize(action.a, action.b);
        frame();
        break;
    case Op::Touch: {
        const double x = s.stageWidth() * action.a / 1000.0, y = s.stageHeight() * action.b / 1000.0;
        fingerDown(x, y);
        frame();
        fingerUp(x, y);
        frame();
        break;
    }
    case Op::BallDrag:
    case Op::Swipe: {
        auto w = active();
        std::shared_ptr<Entity> from;
        if (w && action.op == Op::Swipe) {
            from = w->player;
        } else if (w) {
            std::vector<std::shared_ptr<Entity>> balls;
            for (const auto& e : w->entities->array)
                if (isBall(e->type) && !(e->type & EntityType::obstacle)) balls.push_back(e);
            if (!balls.empty()) from = balls[static_cast<size_t>(action.a) % balls.size()];
        }
        const int dir = (action.op == Op::Swipe ? action.a : action.b) & 3;
        const int tiles = std::max(1, action.op == Op::Swipe ? action.b : action.c);
        std::optional<platform::Point> p0, p1;
        if (from) {
            p0 = stagePointOf(*w, from->x + 0.5, from->y + 0.5);
            p1 = stagePointOf(*w, from->x + 0.5 + kDirX[dir] * tiles, from->y + 0.5 + kDirY[dir] * tiles);
        }
        if (p0 && p1)
            drag(*p0, *p1);
        else
            frame();
        break;
    }
    case Op::Button: {
        auto hud = std::dynamic_pointer_cast<HUD>(Scene::hud);
        std::shared_ptr<HUDElement> element;
        if (hud) {
            const std::shared_ptr<HUDElement> all[] = {hud->menu, hud->reset, hud->undo, hud->skip};
            element = all[action.a & 3];
        }
        if (element && element->stage()) {
            const auto r = element->getBounds(&s);
            const double x = r.x + r.width / 2, y = r.y + r.height / 2;
            fingerDown(x, y);
            frame();
            fingerUp(x, y);
        }
        frame();
        break;
    }
    case Op::MenuPick: {
        auto w = active();
        std::shared_ptr<Menu> menu = w ? w->menu : nullptr;
        if (menu && menu->submenu) menu = menu->submenu;
        if (menu && !menu->options.empty()) {
            const auto& option = menu->options[static_cast<size_t>(action.a) % menu->options.size()];
            if (option->stage()) {
                const auto r = option->getBounds(&s);
                const double x = r.x + r.width / 2, y = r.y + r.height / 2;
                offered_ = true;
                s.mouseMove(x, y, false);
                s.mouseDown(x, y);
                s.mouseUp(x, y);
            }
        }
        frame();
        break;
    }
    case Op::Sit: {
        auto w = active();
        std::vector<std::shared_ptr<Entity>> seats;
        if (w)
            for (const auto& e : w->entities->array)
                if (e->type > 0 && (e->type & EntityType::sittable)) seats.push_back(e);
        std::optional<platform::Point> p;
        if (!seats.empty()) {
            const auto& seat = seats[static_cast<size_t>(action.a) % seats.size()];
            p = stagePointOf(*w, seat->x + 0.5, seat->y + 0.5);
        }
        if (p) {
            fingerDown(p->x, p->y);
            frame();
            fingerUp(p->x, p->y);
        }
        frame();
        break;
    }
    case Op::Sleep: {
        // What a bench does at night once the player has snoozed there, whatever else is open (a
        // menu opened while seated): the room hands the garden to the dream behind the dark fade.
        // Only a seated player falls asleep: a sleep anywhere else would make that tile the room's
        // reset place, which no play can do.
        auto w = active();
        const std::string pose = w && w->player ? w->player->get_animation() : "";
        const bool seated = pose.rfind("sit", 0) == 0 || pose.rfind("snooz", 0) == 0;
        if (w && w == Main::overworld && !w->dream && Progress::canDream() &&
            w->state == PlayerState::Still && !w->ending && seated) {
            Level& room = w->activeLevel ? *w->activeLevel : *w->fakeLevel;
            room.onSnooze();
        }
        frame();
        break;
    }
    case Op::Poke: {
        auto w = active();
        std::optional<platform::Point> p;
        if (w && w->player) p = stagePointOf(*w, w->player->x + 0.5, w->player->y + 0.5);
        if (p) {
            fingerDown(p->x, p->y);
            frame();
            fingerUp(p->x, p->y);
        }
        frame();
        break;
    }
    case Op::SaveQuit:
    case Op::Kill:
    case Op::KillWriting:
        for (int key : held_)
            release(key);
        held_.clear();
        form_ = static_cast<Form>(action.a & 3);
        // "Save and quit" is picked from a menu, over a world at rest: what a move under way does
        // plays out first (for a while at most; a window in the background holds it).
        if (action.op == Op::SaveQuit) settle(1200);
        quit(action.op == Op::SaveQuit ? Exit::Save
             : action.op == Op::Kill   ? Exit::Kill
                                       : Exit::KillWriting,
             action.b, action.c);
        break;
    }
    if (quitRequested_ && process_) {
        form_ = static_cast<Form>((static_cast<int>(form_) + 1) & 3);
        quit(Exit::Save);
    }
}

// --- The checks, each once, with its reason ---

// No snowball appears or vanishes in the garden: the balls of a room, loose or in snowmen, are the
// balls its text places, whatever was pushed, undone or reset. A lost ball leaves a room that can
// never be completed; a new one, a room the player never solved.
void Run::checkRooms(const Overworld& garden) {
    live("rooms");
    for (const auto& level : garden.levels) {
        if (!level || level->levelID < 0 || static_cast<size_t>(level->levelID) >= textBalls_.size())
            continue;
        int n = 0;
        for (const auto& e : level->entities->array)
            if (isBall(e->type)) ++n;
        const int want = textBalls_[static_cast<size_t>(level->levelID)];
        if (n != want)
            fail("balls in a room are the balls of its text",
                 "room " + std::to_string(level->levelID) + " (" + level->name + ") holds " +
                     std::to_string(n) + " balls, its text " + std::to_string(want));
    }
}

// An undo or a reset is sent to the game (a key, or a finger on its control).
void Run::sendUndo() {
    undoSent_ = true;
}

namespace {

// An undo is playing in the world: it takes a step back by playing the step's animations backwards
// (nothing else plays one backwards) and puts each entity's size and place back as its animation
// ends.
bool undoing(const Overworld& world) {
    for (const auto& e : world.entities->array) {
        const auto* animator = e->view ? e->view->animator.get() : nullptr;
        if (animator && animator->queue && dynamic_cast<ReverseAnimator*>(animator->queue->action.get()))
            return true;
    }
    return false;
}

} // namespace

// The undo or reset sent has played out: its key or control let go, no fade under way (a reset
// rebuilds behind one, an undone reset comes back behind one), its input no longer queued, and no
// step being taken back. Whether it undid anything is not read from the undo history: a step that
// ends as the undo is taken is recorded and taken back within one frame, so its length can be the
// same before and after an undo that is still playing.
bool Run::undoPlayedOut(const Overworld& world) {
    for (int key : {KEY_Z, KEY_R, 85, 8})
        if (keysDown_.count(key)) return false;
    if (fingerOnUndoOrReset_ || fading()) return false;
    for (int32_t code : world.inputQueue)
        if (code == 90 || code == 82) return false;
    return !undoing(world);
}

// In the dream a pushed ball never grows: one step keeps its size on snow or takes one size off
// elsewhere (large to medium, medium to small, a small ball melts away), so between two frames a
// ball keeps its size or loses one, no ball comes from nowhere, and only a small one vanishes. A
// new stay in the dream (falling asleep, waking into a rebuilt dream), an undo and a reset are the
// only ways balls come back or grow: an undo or a reset the player sent holds the rule off until
// it has played out, the frame in which it ends included (an undone step gives its balls their
// sizes back as it ends).
void Run::checkDreamBalls() {
    auto w = active();
    const bool grace = undoSent_;
    if (undoSent_ && w && undoPlayedOut(*w)) undoSent_ = false;
    if (!w || !w->dream) {
        dreamSeen_.reset();
        dreamBalls_.clear();
        return;
    }
    std::map<const Entity*, std::pair<std::weak_ptr<Entity>, int>> now;
    for (const auto& e : w->entities->array)
        if (isBall(e->type)) now[e.get()] = {e, ballSize(e->type)};
    if (dreamSeen_.lock() == w && !grace) {
        live("dreamballs");
        const std::string rule = "dream balls only shrink by its rules";
        for (const auto& [key, ball] : now) {
            const auto e = ball.first.lock();
            const int size = ball.second;
            const auto it = dreamBalls_.find(key);
            // The same entity: an address freed and taken again is another ball.
            if (it == dreamBalls_.end() || it->second.first.lock() != e) {
                fail(rule, std::string("a ") + sizeName(size) + " ball appeared: " + where(*e));
            } else if (size > it->second.second) {
                fail(rule, std::string("a ball grew from ") + sizeName(it->second.second) + " to " +
                               sizeName(size) + ": " + where(*e));
            } else if (size < it->second.second - 1) {
                fail(rule, std::string("a ball dropped from ") + sizeName(it->second.second) +
                               " straight to " + sizeName(size) + ": " + where(*e));
            }
        }
        for (const auto& [key, ball] : dreamBalls_) {
            const auto it = now.find(key);
            if (ball.second < 2 || (it != now.end() && it->second.first.lock() == ball.first.lock()))
                continue;
            const auto e = ball.first.lock();
            fail(rule, std::string("a ") + sizeName(ball.second) + " ball vanished" +
                           (e ? ": " + where(*e) : std::string(" (its entity is gone)")));
        }
    }
    dreamBalls_ = std::move(now);
    dreamSeen_ = w;
}

// Every entity stands in the cells it claims, in its own grid and its world's, and every cell lists
// only entities that claim it: the move rules read the cells, the drawing and the saves read the
// entities, and the two must tell the same garden. No two solid things share a cell: a player, an
// obstacle and a stack of balls each need one to themselves, and a stack holds each size once.
bool rollingOff(const Entity& ball) {
    const std::string a = ball.get_animation();
    return a.rfind("small_on_medium_to_", 0) == 0 || a.rfind("small_on_large_to_", 0) == 0 ||
           a.rfind("medium_on_large_to_", 0) == 0;
}

bool hugging(const Overworld& world) {
    if (!world.player) return false;
    const std::string a = world.player->get_animation();
    return world.state == PlayerState::Hugging || a.rfind("hug", 0) == 0 || a.rfind("unhug", 0) == 0;
}

void Run::checkGrid(const Overworld& world, const char* which) {
    live("grid");
    const Entities& grid = *world.entities;
    const std::string cells = "entities stand in the cells they claim";
    // Each entity in each cell of its footprint, in the world grid and in its own; together with the
    // count below and each listing claiming its cell, the cells list exactly the entities.
    size_t claimed = 0;
    for (const auto& e : grid.array) {
        for (int dx = 0; dx < e->width; ++dx)
            for (int dy = 0; dy < e->height; ++dy) {
                const bool inWorld = grid.cell(e->x + dx, e->y + dy) != nullptr;
                claimed += inWorld ? 1 : 0;
                for (const Entities* g : {&grid, static_cast<const Entities*>(e->parent)}) {
                    if (!g || (g == &grid && !inWorld)) continue;
                    const Cell* cell = g->cell(e->x + dx, e->y + dy);
                    if (!cell ||
                        std::find(cell->physical.begin(), cell->physical.end(), e) == cell->physical.end())
                        return fail(cells,
                                    std::string(which) + ": " + where(*e) + " is not listed in its cell" +
                                        (g == &grid ? " of the world grid" : " of its own grid") +
                                        "; the world grid lists it at" + listedAt(grid, *e) +
                                        (e->parent ? ", its own grid at" + listedAt(*e->parent, *e) : ""));
                }
            }
    }
    size_t listings = 0;
    for (int32_t r = 0; r < static_cast<int32_t>(grid.map.size()); ++r) {
        const auto& row = grid.map[static_cast<size_t>(r)];
        for (int32_t c = 0; c < static_cast<int32_t>(row.size()); ++c) {
            if (!row[static_cast<size_t>(c)]) continue;
            const int32_t x = grid.bounds.x + c, y = grid.bounds.y + r;
            int solids = 0, players = 0;
            int sizes[4] = {0, 0, 0, 0};
            const auto& physical = row[static_cast<size_t>(c)]->physical;
            listings += physical.size();
            for (const auto& e : physical) {
                if (x < e->x || x >= e->x + e->width || y < e->y || y >= e->y + e->height)
                    return fail(cells, std::string(which) + ": the cell (" + std::to_string(x) + ", " +
                                           std::to_string(y) + ") lists " + where(*e) +
                                           ", which stands elsewhere");
                // The walk out at the ending is scripted: the player leaves through the gate and on
                // across whatever lies beyond it, off the screen.
                if (e->type == EntityType::player && (world.walkingOut || world.ending)) continue;
                // A hug steps into the snowman's cell (but upwards) and steps back when it ends.
                if (e->type == EntityType::player && hugging(world) &&
                    std::any_of(physical.begin(), physical.end(), [](const auto& o) {
                        return o->type == EntityType::dizedur || o->type == EntityType::dizedur_middle ||
                               o->type == EntityType::dizedur_head;
                    }))
                    continue;
                if (e->type == EntityType::player) ++players;
                if (e->type == EntityType::player || isSolidObstacle(e->type)) ++solids;
                // A ball rolling off a stack keeps the stack's tile until it has rolled, already
                // at the size it lands with (a small that grows on snow is a medium there).
                if (isBall(e->type) && world.state == PlayerState::Moving && rollingOff(*e)) continue;
                if (isBall(e->type)) ++sizes[std::min(3, ballSize(e->type))];
            }
            const bool balls = sizes[1] + sizes[2] + sizes[3] > 0;
            if (solids + (balls ? 1 : 0) > 1 || players > 1 || sizes[1] > 1 || sizes[2] > 1 || sizes[3] > 1) {
                std::string seen;
                for (const auto& e : physical)
                    if (e->type > 0) seen += " " + EntityType::toString(e->type);
                return fail("no two solid things share a cell",
                            std::string(which) + ": (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") holds" + seen + (world.ending ? ", ending" : "") +
                                (world.walkingOut ? ", walking out" : "") +
                                (world.player && !world.player->visible ? ", player hidden" : "") +
                                ", state " + std::to_string(static_cast<int>(world.state)) +
                                ", player animation " + (world.player ? world.player->get_animation() : ""));
            }
        }
    }
    if (listings != claimed)
        fail(cells, std::string(which) + ": the cells hold " + std::to_string(listings) + " listings for " +
                        std::to_string(claimed) +
                        " claimed tiles (an entity listed twice, or one gone still listed)");
}

// The player at rest stands where a player may stand: on a tile of its world's grid, never on a
// closed gate, and inside a room only on a tile the room's text fills
// (the cell rule above keeps obstacles and balls off it). Scripted walks (in through the gate at
// the start, out at the ending) pass outside the garden, never ending there.
void Run::checkPlayer(const Overworld& constWorld) {
    auto& world = const_cast<Overworld&>(constWorld);
    const auto& p = world.player;
    if (!p || world.ending || world.walkingOut || !p->visible || world.state != PlayerState::Still) return;
    live("player");
    const std::string rule = "the player stands where a player may";
    const Cell* cell = world.entities->cell(p->x, p->y);
    if (!cell) return fail(rule, "the player is off its world's grid at " + where(*p));
    for (const auto& e : cell->physical)
        if (e->type > 0 && (e->type & EntityType::entrance_closed))
            return fail(rule, "the player stands on a closed gate at " + where(*p));
    Level& room = world.getLevelAt(p->x, p->y);
    if (&room != world.fakeLevel.get()) {
        const Cell* own = room.entities->cell(p->x, p->y);
        if (!own || !own->inside)
            fail(rule, "the player stands in room " + std::to_string(room.levelID) +
                           " on a tile its text leaves out, " + where(*p));
    }
}

// Input is taken again within a bounded time: the world in play takes a step (its player reaches
// a new tile), or waits for one (still, its input mode current, nothing queued; hugging, which a
// key ends), or a menu is open, or the ending waits for the player. A key held down, a finger or a
// window in the background takes nothing by itself: the time counts from the last input the world
// took, whatever is held. A game that waits for nothing would look frozen for ever. A window in the
// background holds the game's tweens, and what waits on them waits for the window to come back:
// that time does not count. A player kept waiting quits or kills the game long before the bound;
// the time goes on across that restart as long as they gave input the world did not take, so a
// world that never takes input shows however often it is started again. (A restart with no input
// waiting, after a long ending watched idly, starts the count afresh.) A start of the game has a
// shorter bound of its own: once the player has given input, it takes some within the time of a
// walk in through the gate, so a start that never takes input shows in a short play too.
void Run::checkInputTaken() {
    auto w = active();
    if (!w) return;
    bool took = false;
    const auto& p = w->player;
    const bool stepped = p && stepper_.lock() == p && (p->x != stepperX_ || p->y != stepperY_);
    stepper_ = p;
    if (p) stepperX_ = p->x, stepperY_ = p->y;
    const bool menuOpen = w->menu && w->menu->get_state() == MenuState::Open;
    if (menuOpen || w->ended) {
        took = true;
    } else if (w->inputMode) {
        took = (w->state == PlayerState::Still && w->inputQueue.empty()) ||
               w->state == PlayerState::Hugging || stepped;
    }
    if (took) {
        live("input");
        withoutInput_ = 0;
        offered_ = false;
        startTook_ = true;
        return;
    }
    if (platform::Tween::pausedAll()) return;
    live("input");
    withoutInput_ += FRAME;
    if (!startTook_ && offered_) startWaited_ += FRAME;
    auto& c = outcome_.coverage;
    c.longestWithoutInput = std::max(c.longestWithoutInput, withoutInput_);
    c.longestStartWait = std::max(c.longestStartWait, startWaited_);
    const bool startFailed = startWaited_ > options_.secondsToFirstInput;
    if (withoutInput_ > options_.secondsWithoutInput || startFailed) {
        std::ostringstream o;
        if (startFailed)
            o << "a start of the game took none of the input given it for " << static_cast<int>(startWaited_)
              << " s";
        else
            o << "no input taken for " << static_cast<int>(withoutInput_) << " s";
        o << ": state " << static_cast<int>(w->state) << ", queue " << w->inputQueue.size() << ", input mode "
          << (w->inputMode ? "set" : "none") << ", menu " << (w->menu ? "set" : "none") << ", ending "
          << w->ending << ", keys down " << keysDown_.size() << ", player animation \""
          << (w->player ? w->player->get_animation() : "") << "\"";
        fail("input is taken again", o.str());
        withoutInput_ = 0;
        startTook_ = true;
    }
}

// No menu, bubble or input mode of one world stays live in another: a world off the stage has no
// menu, no input mode and no queued input (its keys would move a player no one sees), an open thought bubble
// follows the world in play, and menus are shown by the world in play.
void Run::checkWorldsApart() {
    const auto w = active();
    live("worlds");
    for (const std::shared_ptr<Overworld>& other : {std::static_pointer_cast<Overworld>(Main::overworld),
                                                    std::static_pointer_cast<Overworld>(Main::dreamWorld)}) {
        if (!other || other == w) continue;
        const char* which = other->dream ? "the dream" : "the garden";
        if (other->menu)
            return fail("no menu or input mode outlives its world", std::string(which) + " keeps a menu");
        if (other->inputMode)
            return fail("no menu or input mode outlives its world",
                        std::string(which) + " keeps an input mode");
        // Input queued in a world that has left would play when it comes back, long after the keys.
        if (!other->inputQueue.empty())
            return fail("no menu or input mode outlives its world",
                        std::string(which) + " keeps " + std::to_string(other->inputQueue.size()) +
                            " queued inputs");
    }
    if (!w) return;
    if (auto bubble = std::dynamic_pointer_cast<Bubble>(Scene::bubble);
        bubble && bubble->visible() && bubble->state == BubbleState::Open) {
        const auto seen = Bubble::surroundings().world();
        if (seen.camera && seen.camera != w->camera.get())
            fail("no menu or input mode outlives its world",
                 "the thought bubble follows a world not in play");
    }
}

namespace {

// The record with the first ball of its rooms' saved entities typed with a name no one knows.
std::optional<std::string> withUnknownBall(const std::string& text) {
    auto record = Files::parse(text);
    if (!record) return std::nullopt;
    auto levels = record->find("levels");
    if (levels == record->end() || !levels->is_object()) return std::nullopt;
    for (auto& [id, level] : levels->items()) {
        if (!level.is_object() || !level.contains("entities") || !level["entities"].is_object()) continue;
        for (auto& [key, entry] : level["entities"].items()) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) continue;
            const std::string type = entry["type"].get<std::string>();
            if (type != "small" && type != "medium" && type != "large") continue;
            entry["type"] = "snowbal";
            return record->dump(1, '\t');
        }
    }
    return std::nullopt;
}

// The record with its version written as no number (nothing when it has none).
std::optional<std::string> withVersionNoNumber(const std::string& text) {
    auto record = Files::parse(text);
    if (!record || !record->is_object() || !record->contains("version")) return std::nullopt;
    (*record)["version"] = true;
    return record->dump(1, '\t');
}

} // namespace

// A saved entity's type as the game reads it back: a name, or a number; nothing for what it cannot
// read.
std::optional<int32_t> savedType(const Files::Record& value) {
    if (value.is_string()) return EntityType::fromString(value.get<std::string>());
    return RecordValues::asTypeCode(value);
}

// The progress record as the game's reader leaves it (its older forms brought up to date). The
// reader keeps what it reads in the game's own record: that is put back as it was.
Files::Record readProgress(Files::Record record) {
    Files::Record data = std::move(Progress::data);
    const auto sit = Progress::sitDirection;
    const bool prompted = Progress::hasPromptedToRateThisSession;
    Progress::initFrom(std::move(record));
    Files::Record read = std::move(Progress::data);
    Progress::data = std::move(data);
    Progress::sitDirection = sit;
    Progress::hasPromptedToRateThisSession = prompted;
    return read;
}

// Every progress.json and config.json written, and their backups, load: read as the game reads them,
// as soon as they change, and what they hold is a record the game can bring back. A file that does
// not load costs the player the garden or the settings.
void Run::checkFiles() {
    // What the game has queued is written first: the files are seen after the same action on every
    // machine, however quick its disk.
    Files::flush();
    for (const std::string& name : {Files::PROGRESS, Files::CONFIG}) {
        // The file whose text was read and checked in this call (its backup may hold the same).
        std::string checked;
        for (const std::string& file : {name, name + ".bak"}) {
            const std::string path = storage() + file;
            std::error_code ec;
            FileStamp stamp{std::filesystem::last_write_time(path, ec), 0};
            if (ec) continue;
            stamp.size = std::filesystem::file_size(path, ec);
            auto& last = stamps_[file];
            if (last == stamp) continue;
            last = stamp;
            std::string text = testsupport::readFile(path);
            if ((options_.plant == Plant::SavedBallUnknown ||
                 options_.plant == Plant::SavedVersionNoNumber) &&
                file == Files::PROGRESS) {
                if (auto damaged = options_.plant == Plant::SavedBallUnknown ? withUnknownBall(text)
                                                                             : withVersionNoNumber(text)) {
                    text = *damaged;
                    for (const std::string& copy : {path, path + ".bak"})
                        std::ofstream(copy, std::ios::binary) << text;
                    last = FileStamp{std::filesystem::last_write_time(path, ec),
                                     std::filesystem::file_size(path, ec)};
                }
            }
            if (file == name && (!text_.count(name) || text_[name] != text)) {
                before_[name] = text_.count(name) ? std::optional<std::string>(text_[name]) : std::nullopt;
                text_[name] = text;
                changedAt_[name] = ++changes_;
            }
            live("files");
            // A backup holding the file's own text holds its record, read just now.
            if (file != name && text_.count(name) && text_[name] == text && checked == name) continue;
            if (file == name) checked = name;
            auto record = Files::parse(text);
            if (!record) {
                fail("every saved file loads", file + " does not load: " + text.substr(0, 200));
                continue;
            }
            if (name == Files::PROGRESS) {
                // What was written, and what the game's reader makes of it: a reader that sets a
                // damaged room aside hides the damage from a look at its result alone.
                checkProgressRecord(file, *record);
                const Files::Record read = readProgress(*record);
                checkProgressRecord(file, read);
                checkRoomsKept(file, *record, read);
            } else
                checkConfigRecord(file, *record);
        }
    }
}

// A progress record the game can bring back: its rooms are rooms of the game, each saved entity has
// a type the game knows and a place, and a ball lies inside its room.
void Run::checkProgressRecord(const std::string& file, const Files::Record& record) {
    const std::string rule = "every saved file loads";
    const auto levels = record.find("levels");
    if (levels == record.end()) return;
    if (!levels->is_object())
        return fail(rule, file + ": its rooms are no record: " + levels->dump().substr(0, 100));
    for (const auto& [key, level] : levels->items()) {
        int id = -1;
        try {
            size_t used = 0;
            id = std::stoi(key, &used);
            if (used != key.size()) id = -1;
        } catch (const std::exception&) {
        }
        if (id < 0 || static_cast<size_t>(id) >= textBalls_.size())
            return fail(rule, file + ": a room \"" + key + "\" the game does not have");
        if (!level.is_object()) return fail(rule, file + ": room " + key + " is no record");
        const auto completed = level.find("completed");
        if (completed != level.end() && !completed->is_boolean())
            return fail(rule, file + ": room " + key + " is neither complete nor not: " + completed->dump());
        const auto entities = level.find("entities");
        if (entities == level.end()) continue;
        if (!entities->is_object()) return fail(rule, file + ": room " + key + "'s entities are no record");
        const Level* room = nullptr;
        if (Main::overworld)
            for (const auto& l : Main::overworld->levels)
                if (l && l->levelID == id) room = l.get();
        for (const auto& [entityId, entry] : entities->items()) {
            const std::string what = file + ": room " + key + "'s entity " + entityId;
            const auto type =
                entry.is_object() && entry.contains("type") ? savedType(entry["type"]) : std::nullopt;
            if (!type)
                return fail(
                    rule, what + " has a type the game does not know: " +
                              (entry.is_object() && entry.contains("type") ? entry["type"].dump() : "none"));
            const auto x = entry.contains("x") ? RecordValues::asInteger(&entry["x"]) : std::nullopt;
            const auto y = entry.contains("y") ? RecordValues::asInteger(&entry["y"]) : std::nullopt;
            if (!x || !y) return fail(rule, what + " has no place");
            const int32_t px = x.value_or(0), py = y.value_or(0);
            if (room && isBall(*type) && (px < 0 || py < 0 || px >= room->tilesWide || py >= room->tilesHigh))
                return fail(rule, what + ", a ball, lies outside its room at (" + std::to_string(px) + ", " +
                                      std::to_string(py) + ")");
        }
    }
}

// The reader brings back every room the file holds, with every entity it saved: a room it drops
// would start from its level text, the player's work in it lost.
void Run::checkRoomsKept(const std::string& file, const Files::Record& written, const Files::Record& read) {
    const std::string rule = "every saved file loads";
    const auto before = written.find("levels");
    if (before == written.end() || !before->is_object()) return;
    const auto after = read.find("levels");
    const bool hasRooms = after != read.end() && after->is_object();
    for (const auto& [key, level] : before->items()) {
        const auto kept = hasRooms ? after->find(key) : Files::Record::const_iterator{};
        if (!hasRooms || kept == after->end()) return fail(rule, file + ": the reader drops room " + key);
        const auto entities = level.is_object() ? level.find("entities") : level.end();
        if (!level.is_object() || entities == level.end() || !entities->is_object()) continue;
        const auto keptEntities = kept->is_object() ? kept->find("entities") : kept->end();
        const bool hasEntities =
            kept->is_object() && keptEntities != kept->end() && keptEntities->is_object();
        for (const auto& [id, entry] : entities->items())
            if (!hasEntities || !keptEntities->contains(id))
                return fail(rule, file + ": the reader drops room " + key + "'s entity " + id);
    }
}

// Settings the game can read: each saved setting of the kind the game writes (the game's reader is
// run on them between two runs, where it changes nothing of a game in play).
void Run::checkConfigRecord(const std::string& file, const Files::Record& record) {
    const std::string rule = "every saved file loads";
    // The game writes these nine keys and no other.
    static const std::set<std::string> written = {"fullscreen",    "windowWidth",        "windowHeight",
                                                  "stopEveryTile", "overshootThreshold", "musicVolume",
                                                  "soundVolume",   "language",           "version"};
    for (const auto& [key, value] : record.items())
        if (!written.count(key))
            return fail(rule, file + ": holds the key " + key + ", which the game never writes");
    for (const char* key : {"fullscreen", "stopEveryTile"})
        if (record.contains(key) && !record[key].is_boolean())
            return fail(rule, file + ": " + key + " is " + record[key].dump());
    for (const char* key : {"windowWidth", "windowHeight", "overshootThreshold", "version"})
        if (record.contains(key) && !record[key].is_number_integer())
            return fail(rule, file + ": " + key + " is " + record[key].dump());
    for (const char* key : {"musicVolume", "soundVolume"})
        if (record.contains(key) &&
            (!record[key].is_number() || record[key].get<double>() < 0 || record[key].get<double>() > 1))
            return fail(rule, file + ": " + key + " is " + record[key].dump() + ", no volume");
    if (record.contains("language") && !record["language"].is_string())
        return fail(rule, file + ": language is " + record["language"].dump());
}

// Each room of the garden as a record leaves it: the entities it names where it puts them, the others
// where the room's text does.
GardenSnapshot recordedGarden(const Files::Record& record, const Overworld& garden) {
    GardenSnapshot s;
    const auto levels = record.find("levels");
    for (const auto& level : garden.levels) {
        if (!level || level->levelID < 0) continue;
        auto& room = s[level->levelID];
        const Files::Record* saved = nullptr;
        if (levels != record.end() && levels->is_object()) {
            const auto found = levels->find(std::to_string(level->levelID));
            if (found != levels->end() && found->is_object()) saved = &*found;
        }
        const Files::Record* entities = nullptr;
        if (saved) {
            const auto completed = saved->find("completed");
            room.first = completed != saved->end() && Progress::toBool(*completed);
            const auto found = saved->find("entities");
            if (found != saved->end() && found->is_object()) entities = &*found;
        }
        const auto& start = level->history->resetState;
        for (const auto& e : level->entities->array) {
            if (e->id == 0) continue;
            int32_t type = e->type, x = e->x, y = e->y;
            const auto entry =
                entities ? entities->find(std::to_string(e->id)) : Files::Record::const_iterator{};
            if (entities && entry != entities->end() && entry->is_object()) {
                type = entry->contains("type") ? savedType((*entry)["type"]).value_or(EntityType::none)
                                               : EntityType::none;
                x = (entry->contains("x") ? RecordValues::asInteger(&(*entry)["x"]).value_or(0) : 0) +
                    level->offsetX;
                y = (entry->contains("y") ? RecordValues::asInteger(&(*entry)["y"]).value_or(0) : 0) +
                    level->offsetY;
            } else if (start) {
                const auto found = start->entities.find(e->id);
                if (found == start->entities.end()) continue;
                type = found->second->type;
                x = found->second->x;
                y = found->second->y;
            }
            if (isBall(type)) room.second.emplace_back(type, x, y);
        }
        std::sort(room.second.begin(), room.second.end());
    }
    return s;
}

// What a start brings back is the last good record on the disk (the one a torn write left whole): the
// layout it chooses, each room as it left it, and the settings as saved.
void Run::checkLastGoodRecord(const std::optional<Files::Record>& progress,
                              const std::optional<Files::Record>& config) {
    if (!Main::overworld) return;
    live("lastgood");
    const std::string rule = "the next start loads the last good record";
    // The record chooses the garden's layout: the day's, the first night's or the whole dream's.
    const auto layout = [] {
        return std::to_string(Progress::canDream()) + std::to_string(Progress::dreamLevel());
    };
    const Files::Record data = Progress::data;
    Progress::data = progress ? *progress : Files::Record::object();
    const std::string saved = layout();
    Progress::data = data;
    if (layout() != saved)
        return fail(rule, "progress.json chooses the layout " + saved +
                              " (night, dream level), the game started " + layout());
    const std::string changed =
        diff(recordedGarden(progress ? *progress : Files::Record::object(), *Main::overworld),
             snapshotOf(*Main::overworld));
    if (!changed.empty()) return fail(rule, "progress.json: " + changed);
    if (!config) return;
    const Files::Record now = Config::toRecord();
    for (const char* key : {"stopEveryTile", "overshootThreshold", "musicVolume", "soundVolume"})
        if (config->contains(key) && (!now.contains(key) || now[key] != (*config)[key]))
            return fail(rule, std::string("config.json: ") + key + " saved " + (*config)[key].dump() +
                                  ", the game started with " +
                                  (now.contains(key) ? now[key].dump() : "none"));
}

std::string kindOf(const Menu& menu) {
    int status = 0;
    char* plain = abi::__cxa_demangle(typeid(menu).name(), nullptr, nullptr, &status);
    std::string kind = status == 0 && plain ? plain : typeid(menu).name();
    std::free(plain);
    return kind;
}

void Run::noteCoverage() {
    auto& c = outcome_.coverage;
    auto w = active();
    if (!w) return;
    if (w->dream) {
        c.worlds.insert("dream");
        if (w->ending) c.endings.insert("dream");
    } else {
        c.worlds.insert(Progress::canDream() ? "night" : "day");
        if (w->ending) c.endings.insert("garden");
        if (w->activeLevel && w->activeLevel->levelID >= 0) c.rooms.insert(w->activeLevel->levelID);
    }
    if (w->menu) {
        c.menus.insert(kindOf(*w->menu));
        if (w->menu->submenu) c.menus.insert(kindOf(*w->menu->submenu));
    }
}

void Run::check() {
    if (Main::overworld) {
        checkRooms(*Main::overworld);
        checkGrid(*Main::overworld, "garden");
        if (Main::activeWorld == Main::overworld) checkPlayer(*Main::overworld);
    }
    if (Main::dreamWorld && Main::activeWorld == Main::dreamWorld) {
        checkGrid(*Main::dreamWorld, "dream");
        checkPlayer(*Main::dreamWorld);
    }
    checkWorldsApart();
    checkFiles();
    noteCoverage();
}

Outcome Run::go() {
    writeStart();
    auto& c = outcome_.coverage;
    c.starts.insert(name(script_.start));
    if (!startProcess(script_.form)) return outcome_;
    if (script_.start == Start::Dream) {
        // Asleep at once: as a bench does once the fade is dark.
        frames(60);
        if (Main::overworld) LevelScene::passages().enterDream(*Main::overworld);
        frame();
    }
    for (size_t i = 0; i < script_.actions.size(); ++i) {
        c.forms.insert(name(form_));
        liveNow_.clear();
        perform(script_.actions[i]);
        if (options_.plant != Plant::None && outcome_.fault.empty() && process_) plantBetweenActions();
        if (outcome_.fault.empty() && process_) check();
        if (trace_ && process_) {
            // SOAK_TRACE=1: where the player is after each action (finding what a shrunk list does).
            auto w = active();
            std::fprintf(
                stderr, "%zu %s: %s %s (%d, %d) state %d room %d animation %s\n", i,
                toText(Script{std::nullopt, script_.start, script_.form, {script_.actions[i]}}).c_str() +
                    std::strlen(name(script_.start)) + std::strlen(name(script_.form)) + 2,
                w ? (w->dream ? "dream" : "garden") : "-", w && w->player ? "player" : "",
                w && w->player ? w->player->x : 0, w && w->player ? w->player->y : 0,
                w ? static_cast<int>(w->state) : -1, w && w->activeLevel ? w->activeLevel->levelID : -1,
                w && w->player ? w->player->get_animation().c_str() : "");
        }
        outcome_.at = i + 1;
        ++c.steps;
        if (process_ && active() && active()->dream) ++c.dreamSteps;
        for (const auto& check : liveNow_)
            ++c.live[check];
        if (options_.onStep) options_.onStep(i);
        if (!outcome_.fault.empty()) {
            outcome_.at = i;
            break;
        }
    }
    c.frames += frames_;
    return outcome_;
}

// The weights of the actions: mostly steps, as a player mostly walks and pushes.
struct Weighted {
    double weight;
    std::function<Action(std::mt19937_64&)> make;
};

int pick(std::mt19937_64& r, std::initializer_list<int> values) {
    return *(values.begin() + static_cast<long>(r() % values.size()));
}

int between(std::mt19937_64& r, int low, int high) {
    return low + static_cast<int>(r() % static_cast<std::uint64_t>(high - low + 1));
}

} // namespace

void Coverage::merge(const Coverage& o) {
    rooms.insert(o.rooms.begin(), o.rooms.end());
    worlds.insert(o.worlds.begin(), o.worlds.end());
    menus.insert(o.menus.begin(), o.menus.end());
    endings.insert(o.endings.begin(), o.endings.end());
    forms.insert(o.forms.begin(), o.forms.end());
    starts.insert(o.starts.begin(), o.starts.end());
    restarts += o.restarts;
    kills += o.kills;
    killsWriting += o.killsWriting;
    frames += o.frames;
    steps += o.steps;
    dreamSteps += o.dreamSteps;
    longestWithoutInput = std::max(longestWithoutInput, o.longestWithoutInput);
    longestStartWait = std::max(longestStartWait, o.longestStartWait);
    for (const auto& [check, n] : o.live)
        live[check] += n;
}

const std::vector<std::pair<std::string, std::string>>& checkNames() {
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"rooms", "balls in a room are the balls of its text"},
        {"dreamballs", "dream balls only shrink by its rules"},
        {"grid", "entities stand in the cells they claim"},
        {"player", "the player stands where a player may"},
        {"input", "input is taken again"},
        {"worlds", "no menu or input mode outlives its world"},
        {"files", "every saved file loads"},
        {"restart", "restart brings back the saved garden"},
        {"lastgood", "the next start loads the last good record"},
    };
    return names;
}

Script generate(std::uint64_t seed, std::size_t steps) {
    std::mt19937_64 r(seed * 0x9E3779B97F4A7C15ull + 1);
    Script s;
    s.seed = seed;
    s.start = static_cast<Start>(r() % 4);
    s.form = static_cast<Form>(r() % 4);
    const std::vector<Weighted> table = {
        {22,
         [](auto& r) {
             return Action{Op::Tap, pick(r, {LEFT, UP, RIGHT, DOWN})};
         }},
        {6,
         [](auto& r) {
             return Action{Op::Tap, pick(r, {KEY_W, KEY_A, KEY_S, KEY_D})};
         }},
        {8,
         [](auto& r) {
             return Action{Op::Hold, pick(r, {LEFT, UP, RIGHT, DOWN, KEY_W, KEY_D}), between(r, 5, 60)};
         }},
        {3,
         [](auto& r) {
             return Action{Op::Down, pick(r, {LEFT, UP, RIGHT, DOWN, KEY_Z, KEY_A})};
         }},
        {3,
         [](auto& r) {
             return Action{Op::Up, pick(r, {LEFT, UP, RIGHT, DOWN, KEY_Z, KEY_A})};
         }},
        {4,
         [](auto&) {
             return Action{Op::Tap, KEY_Z};
         }},
        {2,
         [](auto& r) {
             return Action{Op::Hold, KEY_Z, between(r, 10, 120)};
         }},
        {1.5,
         [](auto&) {
             return Action{Op::Tap, KEY_R};
         }},
        {2,
         [](auto&) {
             return Action{Op::Tap, ESCAPE};
         }},
        {2,
         [](auto&) {
             return Action{Op::Tap, ENTER};
         }},
        {1.5,
         [](auto&) {
             return Action{Op::Tap, SPACE};
         }},
        {0.3,
         [](auto&) {
             return Action{Op::Tap, KEY_F};
         }},
        {5,
         [](auto& r) {
             return Action{Op::Idle, between(r, 1, 60)};
         }},
        {1,
         [](auto& r) {
             return Action{Op::Idle, between(r, 120, 1200)};
         }},
        {0.8,
         [](auto& r) {
             return Action{Op::Focus, static_cast<int>(r() % 2)};
         }},
        {0.4,
         [](auto& r) {
             return Action{Op::Resize, between(r, 320, 1600), between(r, 240, 1000)};
         }},
        {5,
         [](auto& r) {
             return Action{Op::Touch, between(r, 0, 999), between(r, 0, 999)};
         }},
        {5,
         [](auto& r) {
             return Action{Op::BallDrag, between(r, 0, 99), between(r, 0, 3), between(r, 1, 3)};
         }},
        {4,
         [](auto& r) {
             return Action{Op::Swipe, between(r, 0, 3), between(r, 1, 4)};
         }},
        {2,
         [](auto& r) {
             return Action{Op::Button, between(r, 0, 3)};
         }},
        {3,
         [](auto& r) {
             return Action{Op::MenuPick, between(r, 0, 9)};
         }},
        {1,
         [](auto& r) {
             return Action{Op::Sit, between(r, 0, 99)};
         }},
        {0.3, [](auto&) { return Action{Op::Sleep}; }},
        {2, [](auto&) { return Action{Op::Poke}; }},
        {0.05,
         [](auto& r) {
             return Action{Op::SaveQuit, between(r, 0, 3)};
         }},
        {0.05,
         [](auto& r) {
             return Action{Op::Kill, between(r, 0, 3)};
         }},
        {0.05,
         [](auto& r) {
             return Action{Op::KillWriting, between(r, 0, 3), between(r, 0, 3), between(r, 0, 999)};
         }},
    };
    double total = 0;
    for (const auto& w : table)
        total += w.weight;
    std::uniform_real_distribution<double> u(0, total);
    for (size_t i = 0; i < steps; ++i) {
        double x = u(r);
        for (const auto& w : table) {
            if (x < w.weight || &w == &table.back()) {
                s.actions.push_back(w.make(r));
                break;
            }
            x -= w.weight;
        }
    }
    return s;
}

Outcome play(const Script& script, const Options& options) {
    // Every start of the game in a play finds the same sound files: they are decoded once.
    struct KeepSounds {
        KeepSounds() { platform::Sound::keepDecoded(true); }
        ~KeepSounds() { platform::Sound::keepDecoded(false); }
    } keepSounds;
    Run run(script, options);
    Outcome o = run.go();
    o.seed = script.seed;
    return o;
}

Script shrink(const Script& failing, const std::string& fault,
              const std::function<Outcome(const Script&)>& run, int budget) {
    Script best = failing;
    auto stillFails = [&](const Script& candidate) {
        if (budget-- <= 0) return false;
        const Outcome o = run(candidate);
        if (o.fault != fault) return false;
        best = candidate;
        // What comes after the failing action plays no part.
        if (o.at + 1 < best.actions.size()) best.actions.resize(o.at + 1);
        return true;
    };
    for (size_t chunk = std::max<size_t>(1, best.actions.size() / 2); budget > 0;
         chunk = std::max<size_t>(1, chunk / 2)) {
        bool removed = false;
        for (size_t start = 0; start < best.actions.size() && budget > 0;) {
            Script candidate = best;
            const size_t end = std::min(candidate.actions.size(), start + chunk);
            candidate.actions.erase(candidate.actions.begin() + static_cast<long>(start),
                                    candidate.actions.begin() + static_cast<long>(end));
            if (stillFails(candidate))
                removed = true;
            else
                start += chunk;
        }
        if (chunk == 1 && !removed) break;
    }
    return best;
}

namespace {
const char* opName(Op op) {
    switch (op) {
    case Op::Tap:
        return "tap";
    case Op::Hold:
        return "hold";
    case Op::Down:
        return "down";
    case Op::Up:
        return "up";
    case Op::Idle:
        return "idle";
    case Op::Focus:
        return "focus";
    case Op::Resize:
        return "resize";
    case Op::Touch:
        return "touch";
    case Op::BallDrag:
        return "balldrag";
    case Op::Swipe:
        return "swipe";
    case Op::Button:
        return "button";
    case Op::MenuPick:
        return "menupick";
    case Op::Sit:
        return "sit";
    case Op::Sleep:
        return "sleep";
    case Op::Poke:
        return "poke";
    case Op::SaveQuit:
        return "savequit";
    case Op::Kill:
        return "kill";
    case Op::KillWriting:
        return "killwriting";
    }
    return "?";
}
} // namespace

const char* name(Start start) {
    switch (start) {
    case Start::Fresh:
        return "fresh";
    case Start::Finished:
        return "finished";
    case Start::Night:
        return "night";
    case Start::Dream:
        return "dream";
    }
    return "?";
}

const char* name(Form form) {
    switch (form) {
    case Form::Keys:
        return "keys";
    case Form::TouchScreen:
        return "touchscreen";
    case Form::Development:
        return "development";
    case Form::Phone:
        return "phone";
    }
    return "?";
}

const char* name(Plant plant) {
    switch (plant) {
    case Plant::None:
        return "none";
    case Plant::InputNeverTaken:
        return "input-never-taken";
    case Plant::DreamBallVanishes:
        return "dream-ball-vanishes";
    case Plant::DreamBallDropsToSmall:
        return "dream-ball-drops-to-small";
    case Plant::SavedRecordAltered:
        return "saved-record-altered";
    case Plant::StartReadsAnotherRecord:
        return "start-reads-another-record";
    case Plant::SavedBallUnknown:
        return "saved-ball-unknown";
    case Plant::SavedVersionNoNumber:
        return "saved-version-no-number";
    case Plant::RoomBallVanishes:
        return "room-ball-vanishes";
    case Plant::BallLeavesItsCells:
        return "ball-leaves-its-cells";
    case Plant::PlayerOnClosedGate:
        return "player-on-closed-gate";
    case Plant::InputQueuedOffStage:
        return "input-queued-off-stage";
    }
    return "?";
}

namespace {
// The value of E, from its first to `last`, whose name is `text`.
template <class E, class NameOf> std::optional<E> valueNamed(const std::string& text, E last, NameOf nameOf) {
    for (int i = 0; i <= static_cast<int>(last); ++i)
        if (text == nameOf(static_cast<E>(i))) return static_cast<E>(i);
    return std::nullopt;
}
} // namespace

std::optional<Plant> plantNamed(const std::string& text) {
    return valueNamed(text, Plant::InputQueuedOffStage, [](Plant p) { return name(p); });
}

std::string toText(const Script& script) {
    std::ostringstream o;
    o << name(script.start) << " " << name(script.form);
    for (const auto& a : script.actions)
        o << " " << opName(a.op) << ":" << a.a << ":" << a.b << ":" << a.c;
    return o.str();
}

std::optional<Script> fromText(const std::string& text) {
    std::istringstream in(text);
    std::string start, form;
    if (!(in >> start >> form)) return std::nullopt;
    const auto startNamed = valueNamed(start, Start::Dream, [](Start v) { return name(v); });
    const auto formNamed = valueNamed(form, Form::Phone, [](Form v) { return name(v); });
    if (!startNamed || !formNamed) return std::nullopt;
    Script s;
    s.start = *startNamed;
    s.form = *formNamed;
    for (std::string word; in >> word;) {
        std::replace(word.begin(), word.end(), ':', ' ');
        std::istringstream w(word);
        std::string op;
        Action a;
        if (!(w >> op >> a.a >> a.b >> a.c)) return std::nullopt;
        const auto opNamed = valueNamed(op, Op::KillWriting, opName);
        if (!opNamed) return std::nullopt;
        a.op = *opNamed;
        s.actions.push_back(a);
    }
    return s;
}

std::string describe(const Coverage& c) {
    std::ostringstream o;
    auto list = [&](const char* what, const auto& set) {
        o << what << " (" << set.size() << "):";
        for (const auto& x : set)
            o << " " << x;
        o << "\n";
    };
    list("rooms entered", c.rooms);
    list("worlds", c.worlds);
    list("menus opened", c.menus);
    list("endings reached", c.endings);
    list("forms", c.forms);
    list("starts", c.starts);
    o << "restarts: " << c.restarts << " (" << c.kills << " killed, " << c.killsWriting
      << " of them while a file was being written)\n";
    o << "frames: " << c.frames << "\n";
    o << "longest without input taken: " << static_cast<int>(c.longestWithoutInput)
      << " s; longest a start kept input waiting: " << std::round(c.longestStartWait * 10) / 10 << " s\n";
    o << "steps each check compared something on (of " << c.steps << ", " << c.dreamSteps
      << " of them ending in the dream):\n";
    for (const auto& [key, fault] : checkNames()) {
        const auto it = c.live.find(key);
        o << "  " << fault << ": " << (it == c.live.end() ? 0 : it->second) << "\n";
    }
    return o.str();
}

std::string serialize(const Coverage& c) {
    std::ostringstream o;
    auto list = [&](const char* what, const auto& set) {
        o << what;
        for (const auto& x : set)
            o << " " << x;
        o << "|";
    };
    list("rooms", c.rooms);
    list("worlds", c.worlds);
    list("menus", c.menus);
    list("endings", c.endings);
    list("forms", c.forms);
    list("starts", c.starts);
    o << "restarts " << c.restarts << "|kills " << c.kills << "|killswriting " << c.killsWriting << "|frames "
      << c.frames << "|steps " << c.steps << "|dreamsteps " << c.dreamSteps << "|quiet "
      << c.longestWithoutInput << "|startwait " << c.longestStartWait << "|live";
    for (const auto& [check, n] : c.live)
        o << " " << check << "=" << n;
    return o.str();
}

Coverage deserialize(const std::string& line) {
    Coverage c;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '|');) {
        std::istringstream words(part);
        std::string what;
        words >> what;
        for (std::string w; words >> w;) {
            if (what == "rooms")
                c.rooms.insert(std::stoi(w));
            else if (what == "worlds")
                c.worlds.insert(w);
            else if (what == "menus")
                c.menus.insert(w);
            else if (what == "endings")
                c.endings.insert(w);
            else if (what == "forms")
                c.forms.insert(w);
            else if (what == "starts")
                c.starts.insert(w);
            else if (what == "restarts")
                c.restarts = std::stol(w);
            else if (what == "kills")
                c.kills = std::stol(w);
            else if (what == "killswriting")
                c.killsWriting = std::stol(w);
            else if (what == "frames")
                c.frames = std::stol(w);
            else if (what == "steps")
                c.steps = std::stol(w);
            else if (what == "dreamsteps")
                c.dreamSteps = std::stol(w);
            else if (what == "quiet")
                c.longestWithoutInput = std::stod(w);
            else if (what == "startwait")
                c.longestStartWait = std::stod(w);
            else if (what == "live" && w.find('=') != std::string::npos)
                c.live[w.substr(0, w.find('='))] = std::stol(w.substr(w.find('=') + 1));
        }
    }
    return c;
}

} // namespace soak
