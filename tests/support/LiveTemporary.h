// A temporary file that another process is still writing: a child makes a
// ReplacementFile in a folder, writes part of its file and waits, as a
// writer of another command does while this one runs; finish() lets it
// write the rest and put the file in place, and says whether it could.
#pragma once

#include "platform/ReplacementFile.h"
#include "tests/storage/ChildProcesses.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::test {

class LiveTemporary {
public:
    static constexpr std::string_view kContent = "written while another run cleaned up";

    LiveTemporary(const std::filesystem::path& folder, const std::filesystem::path& target,
                  std::string_view prefix = platform::kTemporaryPrefix) {
        const auto before = named(folder, prefix);
        const std::string first(kContent.substr(0, 10));
        const std::string rest(kContent.substr(10));
        child_ = startChild([&](int reportFd, int goFd) {
            platform::ReplacementFile file(folder, prefix);
            if (!file.opened() || !file.write(first))
                return 1;
            report(reportFd, "writing");
            waitForGo(goFd);
            return file.write(rest) && file.commit(target) ? 0 : 2;
        });
        if (nextLine(child_) != "writing")
            return;
        for (const auto& name : named(folder, prefix))
            if (!before.count(name))
                path_ = folder / name;
    }
    ~LiveTemporary() {
        if (!finished_)
            finish();
    }
    LiveTemporary(const LiveTemporary&) = delete;
    LiveTemporary& operator=(const LiveTemporary&) = delete;

    // The file the child is writing (empty when it could not start).
    const std::filesystem::path& path() const { return path_; }

    bool finish() {
        finished_ = true;
        child_.go();
        std::vector<std::string> lines;
        return finishChild(child_, lines) == 0;
    }

private:
    static std::set<std::string> named(const std::filesystem::path& folder, std::string_view prefix) {
        std::set<std::string> names;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().starts_with(prefix))
                names.insert(it->path().filename().string());
        return names;
    }

    Child child_;
    std::filesystem::path path_;
    bool finished_ = false;
};

}  // namespace kaldu::test
