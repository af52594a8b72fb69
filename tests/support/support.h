// Helpers shared by the test executables: temporary folders, running Debian's tools
// (ImageMagick, poppler, qpdf, libtiff, exiftool, the X tools), missing ones skipping or,
// in CI, failing the tests that need them, and reading whole files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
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

// The tools among Names that ToolPath cannot find, separated by spaces; "" when all are
// installed.
std::string MissingTools(std::initializer_list<std::string> Names);

// True when the environment has CI=true (or CI=1): every peer tool must then be installed,
// and a test that would skip for want of one fails instead, so that a CI run never passes
// over a cross-check silently.
bool PeerToolsRequired();

// Quotes a path for a shell command line.
std::string ShellQuote(const std::string& s);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A file of tests/data.
std::string DataPath(const std::string& name);

}  // namespace testsupport

// Skips the current test when one of the named Debian tools is missing, or fails it when
// PeerToolsRequired(). Usable in test bodies and in SetUp.
#define REQUIRE_TOOL(...)                                                                  \
    do {                                                                                   \
        const std::string missingTools_ = ::testsupport::MissingTools({__VA_ARGS__});      \
        if (!missingTools_.empty()) {                                                      \
            if (::testsupport::PeerToolsRequired())                                        \
                FAIL() << "not installed: " << missingTools_ << " (CI needs every peer tool)"; \
            GTEST_SKIP() << "not installed: " << missingTools_;                           \
        }                                                                                  \
    } while (0)
