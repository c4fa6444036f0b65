// A random player that never tires: it starts the real game headless, as the shell tests start it
// (the real pack, the manual clock, the game's own hooks), and plays it the way a distracted person
// does: keys tapped and held, fingers and the mouse, focus lost, the window resized, menus chosen,
// time let pass, the game quit (saved, killed, or killed while writing a file) and started again
// from the files on disk. After every step (some checks after every frame, and at every restart)
// it checks what must always hold, and counts the steps on which each check compared something. A
// script (the start, the form of the game and the list of actions) is drawn from a seed and replays
// exactly; a failing one shrinks to the shortest list that still shows its fault. Faults the soak
// plants itself (never in the game) show that each check can fail.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace soak {

// One thing the player does. The numbers a, b, c mean what the kind says.
enum class Op : std::uint8_t {
    Tap,      // a key (a) pressed and released
    Hold,     // a key (a) held for b frames
    Down,     // a key (a) pressed and kept down across the next actions
    Up,       // a key (a) released
    Idle,     // a frames pass with no input
    Focus,    // the window loses (a = 0) or regains (a = 1) focus
    Resize,   // the window becomes a by b pixels
    Touch,    // a finger (the mouse on the development form) taps at (a, b) thousandths of the stage
    BallDrag, // a finger on ball number a drags b (a direction 0..3) over c tiles
    Swipe,    // a finger on the player swipes a (a direction 0..3) over b tiles
    Button,   // a tap on on-screen control a: 0 menu, 1 reset, 2 undo, 3 skip
    MenuPick, // a click on option a (modulo their number) of the open menu or submenu
    Sit,      // a finger taps seat number a of the world in play (the player walks there)
    Sleep,    // seated in the night garden, the player falls asleep (as a bench does)
    SaveQuit, // "Save and quit", then the game starts again from the files, in form a
    Kill,     // the process is killed (nothing more is written), then starts again, in form a
    Poke,     // a finger taps the player
    // The process is killed while the saving thread writes a file, then starts again in form a. The
    // moment b: 0 the file's temporary copy half written, 1 written and not yet renamed over the
    // file, 2 the backup's temporary copy half written, 3 written and not yet renamed. A half written
    // copy stops after c thousandths of the text.
    KillWriting,
};

struct Action {
    Op op = Op::Idle;
    int a = 0;
    int b = 0;
    int c = 0;
    bool operator==(const Action& o) const { return op == o.op && a == o.a && b == o.b && c == o.c; }
};

// Where a script starts: a new garden, a garden with every room complete (the ending is a step
// away), the first night, or asleep in the dream of a night.
enum class Start : std::uint8_t { Fresh, Finished, Night, Dream };
// The forms of the game: keys on a desktop, a desktop with a touch screen, the development
// platform (the mouse is the finger), a phone (always in touch form).
enum class Form : std::uint8_t { Keys, TouchScreen, Development, Phone };

struct Script {
    // The seed the script was drawn from (none for a script read from text).
    std::optional<std::uint64_t> seed;
    Start start = Start::Fresh;
    Form form = Form::Keys;
    std::vector<Action> actions;
};

// The states of the game a run reached.
struct Coverage {
    std::set<int> rooms;           // garden rooms entered, by level number
    std::set<std::string> worlds;  // "day", "night", "dream"
    std::set<std::string> menus;   // menus and submenus opened, by their kind
    std::set<std::string> endings; // "garden", "dream"
    std::set<std::string> forms;   // forms played
    std::set<std::string> starts;  // starting points
    long restarts = 0;             // saved quits and kills, each followed by a new start
    long kills = 0;
    long killsWriting = 0; // kills that tore a write (of the kills)
    long frames = 0;
    long steps = 0;
    long dreamSteps = 0; // steps that ended in the dream
    // The longest time, in seconds of game time with the window in front, the world in play went
    // without taking input (the check's bound must stay well above it).
    double longestWithoutInput = 0;
    // The longest a start of the game kept the input given it waiting before it took some (the
    // same way counted; its own bound must stay well above it).
    double longestStartWait = 0;
    // By check (its short name, see checkNames): the steps on which it compared something, rather
    // than standing aside (no world at rest, a grace after an undo, no file changed).
    std::map<std::string, long> live;
    void merge(const Coverage& other);
};

// The checks, by short name (as `Coverage::live` counts them) and by the name a fault of theirs
// carries.
const std::vector<std::pair<std::string, std::string>>& checkNames();

struct Outcome {
    // The seed of the script played (none for a script read from text).
    std::optional<std::uint64_t> seed;
    // Empty when every check held; else the name of the check that failed and what it saw.
    std::string fault;
    std::string detail;
    // The action after which it failed (the number of actions run when it held).
    std::size_t at = 0;
    Coverage coverage;
    bool failed() const { return !fault.empty(); }
};

// A fault the soak plants in what it plays, never in the game: each shows that its check can fail.
enum class Plant : std::uint8_t {
    None,
    // From the first action on, the world in play takes no input: after every frame it loses its
    // input mode, its menu and its queued input.
    InputNeverTaken,
    // Once, in the dream: a large ball vanishes, or drops to small, between two frames.
    DreamBallVanishes,
    DreamBallDropsToSmall,
    // At every saved quit the progress file and its backup come back with the first room's
    // completion turned over (the files themselves sound: only the garden they bring back differs).
    SavedRecordAltered,
    // At every start after the first, the game reads the last good record with the first room's
    // completion turned over, while the files hold the good one (put back once the start has read
    // them).
    StartReadsAnotherRecord,
    // Every progress file written is rewritten with a ball of its rooms under a type no one knows:
    // still JSON, but the garden it brings back lost that ball.
    SavedBallUnknown,
    // Every progress file written is rewritten with its version as no number: still JSON, its rooms
    // as written, but the game's reader takes the whole record for damaged and starts afresh.
    SavedVersionNoNumber,
    // The faults below are planted once, between two actions, just before the checks that look
    // after each action (each where nothing moves, so the game itself is not playing with them).
    // A ball of a garden room vanishes from the room and its grids.
    RoomBallVanishes,
    // A ball of the world in play takes the next tile to its right without its cells: they still
    // list it where it was.
    BallLeavesItsCells,
    // The player of the garden is moved, through its grid as a step moves it, onto a closed gate.
    PlayerOnClosedGate,
    // A key is queued in the world that is not in play (the garden under the dream, or the dream
    // kept while the garden plays).
    InputQueuedOffStage,
};

struct Options {
    // Kept after the run (a failure's files); otherwise the temporary home is removed.
    bool keepHome = false;
    // The home folder to play in (made and removed by the caller); empty: a new temporary one.
    std::string home;
    // Called after every action with its index (progress output, tests).
    std::function<void(std::size_t)> onStep;
    Plant plant = Plant::None;
    // How long the game may go without taking input, in seconds of game time with the window in
    // front, across the restarts a player kept waiting makes: the longest thing the game plays
    // without the player (the ending's tour and text) is far shorter. (Tests of the check itself
    // wait less.)
    double secondsWithoutInput = 300;
    // How long a start of the game may keep the input the player gives it waiting before it takes
    // some: what it plays first (the walk in through the gate) lets the player in within a second or
    // two.
    double secondsToFirstInput = 30;
};

// The script a seed gives: its start, its form and `steps` actions.
Script generate(std::uint64_t seed, std::size_t steps);

// Plays the script from a temporary home and checks every invariant after each action.
Outcome play(const Script& script, const Options& options = {});

// The shortest script found that still fails with the same check: the actions after the failing one
// go, then chunks and single actions while it still fails. `run` plays a candidate (in this process
// or a child) and answers its outcome. At most `budget` candidates are tried.
Script shrink(const Script& failing, const std::string& fault,
              const std::function<Outcome(const Script&)>& run, int budget = 400);

// A script as one line of text, and back (nothing for text that is not one).
std::string toText(const Script& script);
std::optional<Script> fromText(const std::string& text);
std::string describe(const Coverage& coverage);
// The coverage as one line of text, and back (a campaign adds up its runners' lines).
std::string serialize(const Coverage& coverage);
Coverage deserialize(const std::string& line);

const char* name(Start start);
const char* name(Form form);
const char* name(Plant plant);
std::optional<Plant> plantNamed(const std::string& name);

} // namespace soak
