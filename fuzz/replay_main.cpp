// Runs a fuzz target's entry point over saved inputs without libFuzzer, so that the
// ordinary test build (any compiler, its own sanitizers) replays every crash file the
// fuzzers found. Arguments: folders (every regular file in them, in name order) or files;
// a folder not there yet holds nothing to replay. Each input's path is printed before it
// runs, so a crash names its reproducer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {
namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const fs::path& argument)
{
    std::vector<fs::path> files;
    if (fs::is_directory(argument)) {
        for (const fs::directory_entry& e : fs::directory_iterator(argument))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(argument)) {
        files.push_back(argument);
    }
    return files;
}

std::vector<uint8_t> ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        if (!fs::exists(argv[i])) std::printf("%s: nothing kept yet\n", argv[i]);
        for (const fs::path& file : Inputs(argv[i])) {
            std::printf("replaying %s\n", file.c_str());
            std::fflush(stdout);
            const std::vector<uint8_t> bytes = ReadAll(file);
            // An empty vector's data() may be nil; libFuzzer hands over a valid pointer.
            static const uint8_t kNothing = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("%zu inputs replayed without a fault\n", replayed);
    return 0;
}
