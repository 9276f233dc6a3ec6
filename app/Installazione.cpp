// The installed state of a data root: drive C and the templates.
#include "app/Installazione.h"

#include <filesystem>

#include "platform/Paths.h"
#include "storage/Templates.h"

namespace kaldu::app {

std::vector<std::string> PreparaInstallazione() {
    // A Windows machine always has its system drive; the diskette drive A:
    // stays absent until a test or the user puts one there.
    std::filesystem::create_directories(platform::resolvePath("c:\\windows"));
    std::vector<std::string> fatti;
    for (const auto& t : storage::Templates())
        if (storage::EnsureTemplate(t.name)) fatti.push_back(t.windowsPath);
    return fatti;
}

}  // namespace kaldu::app
