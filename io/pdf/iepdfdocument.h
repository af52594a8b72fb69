// The structure of a PDF 1.4 document kept in memory: catalog, shared resources, pages,
// page tree, information dictionary, and the file written from them at the end.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "io/pdf/iepdfobjects.h"

// Every registered object in registration order; owns nothing. An object's number is its
// position counting from 1.
using TIEPDFObjectList = std::vector<TIEPDFObject*>;

class TIEPDFDocumentState {
public:
    TIEPDFObjectList Objects;
    std::vector<std::unique_ptr<TIEPDFDictionaryObject>> Pages;
    std::vector<std::unique_ptr<TIEPDFStreamObject>> Images;
    std::vector<std::unique_ptr<TIEPDFStreamObject>> Contents;
    std::unique_ptr<TIEPDFDictionaryObject> Resources;  // shared by every page
    std::unique_ptr<TIEPDFDictionaryObject> Catalog;
};

// The texts of the information dictionary, UTF-8; empty ones are left out.
struct TIEPDFDocumentTexts {
    std::string Title, Author, Subject, Keywords, Creator, Producer;
};

// Catalog (object 1) and the shared Resources dictionary (object 2).
std::unique_ptr<TIEPDFDocumentState> PDFBeginDocument();

void PDFRegisterObject(TIEPDFObjectList& Objects, TIEPDFObject& Object);
std::unique_ptr<TIEPDFDictionaryObject> PDFCreateCatalog(TIEPDFObjectList& Objects);
TIEPDFDictionaryObject& PDFCreatePage(TIEPDFObjectList& Objects,
                                      std::vector<std::unique_ptr<TIEPDFDictionaryObject>>& Pages,
                                      const TIEPDFDictionaryObject* Resources,
                                      std::unique_ptr<TIEPDFArrayObject> MediaBox, int32_t ContentNumber);
// Registers the page tree before filling it, links every page to it and the catalog
// (Objects[0]) to it.
std::unique_ptr<TIEPDFDictionaryObject> PDFCreatePages(
    TIEPDFObjectList& Objects, std::vector<std::unique_ptr<TIEPDFDictionaryObject>>& Pages);
// Title, Author, Subject, Keywords, Creator, Producer (when not empty) and CreationDate
// "D:yyyymmddhhmmss" of Moment in local time; registered.
std::unique_ptr<TIEPDFDictionaryObject> PDFCreateInfo(TIEPDFObjectList& Objects,
                                                      const TIEPDFDocumentTexts& Texts, std::time_t Moment);

// Adds an encoded image XObject as a page of PageWidth x PageHeight points: the image
// (Type and Subtype put first, Width and Height last), its content stream placing it in
// the top-left corner scaled with its aspect kept, its name "lm<N>" in the shared
// resources, and the page. Raises Exception for an empty image or page.
void PDFAddImageXObjectPage(TIEPDFDocumentState& S, std::unique_ptr<TIEPDFStreamObject> Image,
                            int32_t ImageWidth, int32_t ImageHeight, int32_t PageWidth, int32_t PageHeight);

void PDFWriteHeader(TStream& Stream);
// Each object with its "n 0 obj" and "endobj" lines; StreamOffset := its header's position.
void PDFWriteObjects(TStream& Stream, const TIEPDFObjectList& Objects);
// Raises Exception when an offset does not fit the table's ten digits.
void PDFWriteXrefAndTrailer(TStream& Stream, const TIEPDFObjectList& Objects,
                            const TIEPDFDictionaryObject& Info);

// Page tree and information dictionary, then the whole file; frees the document and sets
// S to nil also when writing fails. Nil S does nothing.
void PDFEndDocument(std::unique_ptr<TIEPDFDocumentState>& S, TStream& Stream,
                    const TIEPDFDocumentTexts& Texts);

// Prepends Fill until Text is at least Width characters long; a longer text stays whole.
std::string PadLeft(std::string Text, size_t Width, char Fill);
