// A fresh temporary data root for one test: made under $TMPDIR, made the
// current DataRoot, and removed (with the previous root restored) when the
// test ends. TempRootTest is the gtest fixture base for tests that need one.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace kaldu::test {

class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes a file at a Windows path ("C:\VORSEP\x.dat"), making its folders;
    // returns its host path.
    std::filesystem::path write(std::string_view windowsPath, std::string_view bytes) const;
    // Makes a folder and its parents at a Windows path; returns its host path.
    std::filesystem::path makeFolder(std::string_view windowsPath) const;
    // The bytes of a file at a Windows path ("" when it is missing).
    std::string read(std::string_view windowsPath) const;

private:
    std::filesystem::path path_;
    std::optional<std::filesystem::path> previous_;
};

class TempRootTest : public ::testing::Test {
protected:
    TempRoot root_;
};

}  // namespace kaldu::test
