// The steps of file replacements as they happened (platform/ReplacementFile.h),
// for tests of the order that makes a save durable, and a hook run at each
// step, for a test that looks at the disk between two steps or holds a
// writer there (it runs in the writer's process and thread).
#pragma once

#include "platform/ReplacementFile.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

namespace kaldu::test {

class RecordingReplacementSteps : public platform::ReplacementSteps {
public:
    struct Entry {
        Step step;
        std::filesystem::path path;
        bool operator==(const Entry&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Entry& e) {
            static const char* const names[] = {"FileSynced", "Renamed", "FolderSynced"};
            return out << names[static_cast<int>(e.step)] << " " << e.path;
        }
    };

    void step(Step s, const std::filesystem::path& path) override {
        steps.push_back({s, path});
        if (during)
            during(s, path);
    }

    std::vector<Entry> steps;
    std::function<void(Step, const std::filesystem::path&)> during;
};

}  // namespace kaldu::test
