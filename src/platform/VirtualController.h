// A controller made in software, for tests and demonstrations: it is plugged in like a real one
// (the next frames bring its arrival and its input as controller events) and unplugged when dropped.
#pragma once

namespace platform {

class VirtualController {
  public:
    // mapped: a game controller with the standard layout (buttons numbered as SDL's controller
    // buttons: A 0, B 1, X 2, Y 3, back 4, guide 5, start 6, stick clicks 7 and 8, shoulders 9 and
    // 10, d-pad 11-14; axes left x/y, right x/y, triggers) plus one hat the mapping does not read;
    // otherwise a plain joystick of 2 axes, 16 buttons and 1 hat. Needs a running SDL back end.
    explicit VirtualController(bool mapped = true);
    ~VirtualController();
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    bool attached() const { return index_ >= 0; }
    void button(int number, bool down);
    // value from -1 to 1.
    void axis(int number, double value);
    // x and y each -1, 0 or 1; up is -1.
    void hat(int x, int y);

  private:
    int index_ = -1;
    void* joystick_ = nullptr;
};

} // namespace platform
