// Manifest loading and id lookup.
#include "platform/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Error.h"
#include "platform/FileSystem.h"

namespace platform {

namespace {

// Guards rootOverride and manifest. The helpers ending in Locked expect the caller to hold it, and
// since it is not recursive they must not call the public methods that lock it.
std::mutex assetsMutex;
std::string rootOverride;
// Unset until a lookup first needs it. A failed load leaves it unset, so the next lookup reads the
// file again.
std::optional<std::map<std::string, std::string>> manifest;

std::string defaultRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("TARNWICK_ASSETS"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return (exe.parent_path() / "assets").string();
    // Without a readable /proc link the root is relative to the working directory.
    return "assets";
}

std::string rootLocked() {
    return rootOverride.empty() ? defaultRoot() : rootOverride;
}

const std::map<std::string, std::string>& manifestLocked() {
    if (manifest) return *manifest;
    const std::string path = rootLocked() + "/manifest.json";
    std::string text;
    try {
        text = FileSystem::readText(path);
    } catch (const Error&) {
        throw Error("Cannot read the asset manifest: " + path);
    }
    // Filled aside, so an entry that fails halfway never leaves a partial manifest cached.
    std::map<std::string, std::string> entries;
    try {
        auto json = nlohmann::json::parse(text);
        for (const auto& [id, file] : json.at("assets").items())
            entries[id] = file.get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        // Also reached when "assets" is missing or a path is not a string.
        throw Error("Malformed asset manifest " + path + ": " + e.what());
    }
    manifest = std::move(entries);
    return *manifest;
}

} // namespace

std::string Assets::root() {
    std::lock_guard lock(assetsMutex);
    return rootLocked();
}

void Assets::setRoot(const std::string& root) {
    std::lock_guard lock(assetsMutex);
    rootOverride = root;
    manifest.reset();
}

bool Assets::exists(const std::string& id) {
    std::lock_guard lock(assetsMutex);
    try {
        return manifestLocked().count(id) > 0;
    } catch (const Error&) {
        // An unreadable or malformed manifest counts as listing nothing.
        return false;
    }
}

std::string Assets::getPath(const std::string& id) {
    std::lock_guard lock(assetsMutex);
    const auto& entries = manifestLocked();
    auto found = entries.find(id);
    if (found == entries.end()) throw Error("Asset does not exist: " + id);
    // With root "/opt/pack", the entry "img/a.png" gives "/opt/pack/img/a.png".
    return rootLocked() + "/" + found->second;
}

std::string Assets::getText(const std::string& id) {
    // getPath has released the lock by the time it returns, so slow file reads do not block other
    // threads' lookups.
    return FileSystem::readText(getPath(id));
}

std::vector<std::uint8_t> Assets::getBytes(const std::string& id) {
    return FileSystem::readBytes(getPath(id));
}

BitmapData Assets::getBitmapData(const std::string& id) {
    return BitmapData::loadPNG(getPath(id));
}

std::string Assets::getFont(const std::string& id) {
    return getPath(id);
}

std::vector<std::string> Assets::list() {
    std::lock_guard lock(assetsMutex);
    std::vector<std::string> ids;
    // The map iterates in key order, which is what sorts the result.
    for (const auto& [id, file] : manifestLocked())
        ids.push_back(id);
    return ids;
}

} // namespace platform
