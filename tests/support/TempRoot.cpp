// Temporary data roots for tests.
#include "tests/support/TempRoot.h"

#include "platform/DataRoot.h"
#include "platform/Paths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace kaldu::test {

namespace fs = std::filesystem;
using platform::DataRoot;

// Makes a uniquely named folder the process-wide data root for the object's lifetime, while the
// helpers turn Windows paths into host paths through platform::resolvePath. Each object restores
// the root it found, so nested ones must end in reverse order of their creation. An empty TMPDIR
// counts as unset, and mkdtemp writes the final name over the X's in the pattern, which is why the
// path is taken from it afterwards.
TempRoot::TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string((tmp && *tmp) ? tmp : "/tmp") + "/kaldu-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary data root");
    path_ = fs::path(pattern);
    previous_ = DataRoot::setByCode();
    DataRoot::set(path_);
}

TempRoot::~TempRoot() {
    if (previous_)
        DataRoot::set(*previous_);
    else
        DataRoot::reset();
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TempRoot::makeFolder(std::string_view windowsPath) const {
    const fs::path p = platform::resolvePath(windowsPath);
    fs::create_directories(p);
    return p;
}

fs::path TempRoot::write(std::string_view windowsPath, std::string_view bytes) const {
    const fs::path p = platform::resolvePath(windowsPath);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
    return p;
}

std::string TempRoot::read(std::string_view windowsPath) const {
    std::ifstream in(platform::resolvePath(windowsPath), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kaldu::test
