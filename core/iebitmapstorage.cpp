// Out of line: the owned TIEBitmap and TIEFileBuffer are complete only here.
#include <memory>
#include <utility>

#include "core/iebitmap.h"
#include "core/iefilebuffer.h"

TIEBitmapStorage::TIEBitmapStorage() : FileBuffer(std::make_unique<TIEFileBuffer>()) {}

TIEBitmapStorage::TIEBitmapStorage(std::unique_ptr<TIEFileBuffer> KeptBuffer) : FileBuffer(std::move(KeptBuffer)) {}

TIEBitmapStorage::TIEBitmapStorage(TIEBitmapStorage&&) noexcept = default;
TIEBitmapStorage& TIEBitmapStorage::operator=(TIEBitmapStorage&&) noexcept = default;
TIEBitmapStorage::~TIEBitmapStorage() = default;
