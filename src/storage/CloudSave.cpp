// The switch that only the settings file can turn on.
#include "storage/CloudSave.h"

#include "storage/Config.h"

void CloudSave::save() {
    if (enabled) saveRequested = false;
}

void CloudSave::toggle() {
    if (!enabled) return;
    enabled = false;
    Config::save();
}

void CloudSave::resetForTests() {
    enabled = false;
    saveRequested = false;
}
