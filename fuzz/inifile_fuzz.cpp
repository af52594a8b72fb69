// INI files: every reading call over whatever the file holds, then a value written in
// place, which must read back as written.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz/fuzzsupport.h"
#include "platform/rtl/inifiles.h"

namespace {
// One file per process, so that parallel fuzzing jobs keep apart.
const std::string& FilePath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("folivant-inifile-fuzz-" + std::to_string(getpid()) + ".ini"))
            .string();
    return path;
}

void Exercise(TIniFile& ini)
{
    TStringList sections, keys, values;
    ini.ReadSections(sections);
    for (Integer s = 0; s < sections.Count() && s < 8; ++s) {
        ini.ReadSection(sections[s], keys);
        ini.ReadSectionValues(sections[s], values);
        for (Integer k = 0; k < keys.Count() && k < 8; ++k) {
            ini.ReadBool(sections[s], keys[k], false);
            ini.ValueExists(sections[s], keys[k]);
        }
    }
    if (sections.Count() > 0) {
        const std::string section = sections[0];
        ini.ReadSection(section, keys);
        const std::string key = keys.Count() > 0 ? keys[0] : std::string("Fuzz");
        ini.WriteString(section, key, "written");
        FuzzCheck(ini.ReadString(section, key, "") == "written", "a value written reads back");
        ini.DeleteKey(section, key);
        ini.EraseSection(section);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input.Data()), input.Size32());
    try {
        TIniFile ini(FilePath());
        Exercise(ini);
    } catch (const EIniFileException&) {
        // The temporary folder refused the rewrite: nothing to learn from this input.
    }
    std::filesystem::remove(FilePath());
    return 0;
}

