// The heart of the program's main job without a window: a list of picture files
// loaded one after the other into an I/O component and added, in list order, as pages
// of the PDF document that component has open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TPixaIO;

struct TIEPDFPagesResult {
    int32_t Pages = 0;
    // Pictures that could not be read, wholly (no page) or partly (a page of what was
    // decoded), in list order.
    std::vector<std::string> Failed;
};

// For every listed name, in order: BeforePicture (index) runs first (progress, message
// pump); a name that is not an existing regular file is skipped without a page. The
// picture is loaded by its extension, and by its content when that does not read it
// whole, each time from the default JPEG colour space; the compression code is set
// again before every page, since the writer replaces the JPEG choice in the record for
// 1-bit pages. A picture that gave no image makes no page and never repeats the
// previous one; one read only partly (a cut file: the abort flag, libjpeg's warnings or
// the BMP reader's short data) still makes its page. Errors of the document itself
// (AddPDFPage) reach the caller, who closes the document.
TIEPDFPagesResult AddPicturesAsPDFPages(TPixaIO& IO, const std::vector<std::string>& FileNames,
                                        uint8_t Compression,
                                        const std::function<void(int32_t Index)>& BeforePicture = {});
