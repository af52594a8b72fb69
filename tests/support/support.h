// Helpers shared by the test executables: temporary folders, running Debian's tools
// (ImageMagick, poppler, qpdf, libtiff) and reading whole files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct ToolResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs a shell command line; the output of both channels is captured.
ToolResult RunTool(const std::string& commandLine);

// The full path of a Debian tool, preferring /usr/bin (a wrapper may stand earlier on
// PATH), or "" when it is not installed.
std::string ToolPath(const std::string& name);

// Quotes a path for a shell command line.
std::string ShellQuote(const std::string& s);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A file of tests/data.
std::string DataPath(const std::string& name);

}  // namespace testsupport

// Skips the current test when a Debian tool is missing (the tests need it otherwise).
#define REQUIRE_TOOL(name)                                                   \
    do {                                                                     \
        if (::testsupport::ToolPath(name).empty()) GTEST_SKIP() << name << " is not installed"; \
    } while (0)
