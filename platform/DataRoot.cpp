// The data root in force, set by code or taken from the environment.
#include "platform/DataRoot.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace kaldu::platform {

namespace {

std::mutex rootMutex;
std::optional<std::filesystem::path> rootSetByCode;

std::filesystem::path fromVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return {};
    return std::filesystem::path(value);
}

}  // namespace

std::filesystem::path DataRoot::fromEnvironment() {
    if (auto root = fromVariable("KALDU_ROOT"); !root.empty())
        return root;
    if (auto xdg = fromVariable("XDG_DATA_HOME"); !xdg.empty())
        return xdg / "kaldu";
    if (auto home = fromVariable("HOME"); !home.empty())
        return home / ".local" / "share" / "kaldu";
    // No home at all (a bare service account): fall back to the working folder.
    return std::filesystem::current_path() / ".kaldu";
}

std::filesystem::path DataRoot::current() {
    std::lock_guard lock(rootMutex);
    if (rootSetByCode)
        return *rootSetByCode;
    return fromEnvironment();
}

void DataRoot::set(const std::filesystem::path& root) {
    std::lock_guard lock(rootMutex);
    rootSetByCode = std::filesystem::absolute(root);
}

std::optional<std::filesystem::path> DataRoot::setByCode() {
    std::lock_guard lock(rootMutex);
    return rootSetByCode;
}

void DataRoot::reset() {
    std::lock_guard lock(rootMutex);
    rootSetByCode.reset();
}

}  // namespace kaldu::platform
