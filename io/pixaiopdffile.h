// The file a PDF document goes to. The document is written into an unnamed temporary
// file in the target's folder and gets the target's name only once it was written
// completely, so that a failure or a killed process never leaves a partial document
// under that name or destroys the file it was to replace.
#pragma once

#include <memory>
#include <string>

class TStream;
class THandleStream;

class TIEPDFOutputFile {
public:
    // Raises EFCreateError when no file can be created in the target's folder.
    explicit TIEPDFOutputFile(const std::string& fileName);
    // An uncommitted file is removed.
    ~TIEPDFOutputFile();
    TIEPDFOutputFile(const TIEPDFOutputFile&) = delete;
    TIEPDFOutputFile& operator=(const TIEPDFOutputFile&) = delete;

    TStream& Stream();
    // Flushes the data to the disk and gives the file the target's name, replacing a
    // file of that name. Raises when any step fails; the target is then unchanged.
    void Commit();

private:
    void Discard();

    std::string FTarget;
    std::string FTempName;  // name of the temporary file, empty while it has none
    int FFd = -1;
    std::unique_ptr<THandleStream> FStream;
};
