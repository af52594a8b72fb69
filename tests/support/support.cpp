/*
 * Implements the shared test helpers: a uniquely named temporary folder, shell commands with
 * merged output, tool lookup in fixed folders, the CI check that turns a missing tool into a
 * failure, shell quoting, and whole-file reads and writes. Paths go through ShellQuote before
 * being joined into the command line that RunTool hands to the shell.
 */
#include "tests/support/support.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    // A name that already exists makes create_directory return false, so a collision just draws
    // another random number. The constructor throws after 100 misses.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("folivant-test-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // Errors land in the error_code, so the destructor never throws.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

ToolResult RunTool(const std::string& commandLine) {
    ToolResult result;
    // Redirecting standard error into the pipe makes both channels arrive in output.
    std::string full = commandLine + " 2>&1";
    FILE* pipe = popen(full.c_str(), "r");
    // When popen fails, the result keeps exitCode -1 and empty output.
    if (!pipe) return result;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) result.output.append(buf.data(), n);
    int status = pclose(pipe);
    // A command ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ToolPath(const std::string& name) {
    // PATH is never consulted; only these three folders are searched, /usr/bin first.
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
        std::string p = std::string(dir) + name;
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return "";
}

std::string MissingTools(std::initializer_list<std::string> Names) {
    std::string missing;
    for (const std::string& name : Names)
        if (ToolPath(name).empty()) missing += (missing.empty() ? "" : " ") + name;
    return missing;
}

bool PeerToolsRequired() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr) return false;
    std::string value(ci);
    // Lowercasing lets "TRUE" or "True" count; any other value, such as "yes", does not.
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value == "true" || value == "1";
}

std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // Closes the quote, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failure to open and a failed write both throw.
    if (!f) throw std::runtime_error("cannot write " + path);
}

std::string DataPath(const std::string& name) { return std::string(FOLIVANT_TEST_DATA) + "/" + name; }

}  // namespace testsupport
