// The data root: the host folder under which every Windows drive of the
// system lives ("C:\" is <root>/c, "A:\" is <root>/a).
//
// The root comes from KALDU_ROOT, else $XDG_DATA_HOME/kaldu, else
// ~/.local/share/kaldu. `kaldu --root DIR` and the tests set it by code.
#pragma once

#include <filesystem>
#include <optional>

namespace kaldu::platform {

class DataRoot {
public:
    // The root in force: the one set by code, else the one the environment names.
    static std::filesystem::path current();
    // Sets the root for the rest of the process (or until reset()).
    static void set(const std::filesystem::path& root);
    // Goes back to the root the environment names.
    static void reset();
    // The root set by code, if any (so a test can put it back as it was).
    static std::optional<std::filesystem::path> setByCode();
    // The root the environment names, ignoring any root set by code.
    static std::filesystem::path fromEnvironment();
};

}  // namespace kaldu::platform
