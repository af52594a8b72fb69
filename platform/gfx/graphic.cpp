/*
 * Implements change notification and file load and save for graphics, plus the picture that holds
 * one graphic chosen by file extension. The extension comes from a mutex-guarded registry that
 * maps a lower-case extension to a description and a factory, with "bmp" seeded on first use.
 * Every graphic the picture takes on gets an OnChange that forwards to the picture's own OnChange,
 * so edits made to the held graphic reach the picture's listener.
 */
#include "platform/gfx/graphic.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gfxerrors.h"

void TGraphic::SetTransparent(bool v) {
    // Setting the current value does nothing and sends no notification.
    if (v == transparent_) return;
    transparent_ = v;
    Changed();
}

void TGraphic::SetModified(bool v) {
    // Clearing the flag notifies nobody; only true, or a call to Changed, fires OnChange.
    modified_ = v;
    if (v && OnChange) OnChange(this);
}

void TGraphic::Changed() {
    modified_ = true;
    if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

namespace {

struct Format {
    std::string description;
    TGraphicFactory factory;
};

struct Registry {
    std::mutex lock;
    std::map<std::string, Format> formats;
    // Constructed on the first Formats() call, so "bmp" is present until it is unregistered.
    Registry() { formats["bmp"] = {"Bitmaps", [] { return std::make_unique<TBitmap>(); }}; }
};

Registry& Formats() {
    static Registry r;
    return r;
}

std::string ExtensionOf(const std::string& fileName) {
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of('/');
    // Returns "" when there is no dot or the last dot lies inside a directory name, so
    // "dir.v2/readme" gives "". "Photo.JPG" gives "jpg"; only ASCII letters are lowered.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = fileName.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

}  // namespace

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicFactory factory) {
    std::string ext = extension;
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only one leading dot is removed, so ".PNG" is stored as "png".
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    Registry& r = Formats();
    std::lock_guard<std::mutex> guard(r.lock);
    r.formats[ext] = {description, std::move(factory)};
}

void TPicture::UnregisterFileFormat(const std::string& extension) {
    Registry& r = Formats();
    std::lock_guard<std::mutex> guard(r.lock);
    // The name is lowered and only the text after its last dot is kept, so "bmp" and ".BMP" both
    // remove "bmp".
    r.formats.erase(ExtensionOf("." + extension));
}

std::vector<std::string> TPicture::FileExtensions() {
    Registry& r = Formats();
    std::lock_guard<std::mutex> guard(r.lock);
    std::vector<std::string> out;
    // The result is sorted, because the map orders its keys.
    for (const auto& f : r.formats) out.push_back(f.first);
    return out;
}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Changed() {
    if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(const TGraphic* graphic) {
    if (!graphic) {
        graphic_.reset();
    } else {
        auto copy = graphic->NewInstance();
        copy->Assign(graphic);
        graphic_ = std::move(copy);
        // The copy reports its changes through the picture; a null graphic still fires Changed
        // once for the emptying.
        graphic_->OnChange = [this](TGraphic*) { Changed(); };
    }
    Changed();
}

TBitmap* TPicture::Bitmap() {
    // An empty picture also gets a new bitmap, while an existing bitmap is returned without any
    // notification.
    if (!dynamic_cast<TBitmap*>(graphic_.get())) {
        graphic_ = std::make_unique<TBitmap>();
        graphic_->OnChange = [this](TGraphic*) { Changed(); };
        Changed();
    }
    return static_cast<TBitmap*>(graphic_.get());
}

int32_t TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }

int32_t TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(const std::string& fileName) {
    const std::string ext = ExtensionOf(fileName);
    TGraphicFactory factory;
    {
        Registry& r = Formats();
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.formats.find(ext);
        // The factory is copied out so that the load below runs without the registry lock held.
        if (it != r.formats.end()) factory = it->second.factory;
    }
    if (!factory) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    auto g = factory();
    // If loading throws, graphic_ and its notifications stay as they were.
    g->LoadFromFile(fileName);
    graphic_ = std::move(g);
    graphic_->OnChange = [this](TGraphic*) { Changed(); };
    Changed();
}

void TPicture::SaveToFile(const std::string& fileName) {
    if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::Assign(const TPersistent* Source) {
    if (!Source) {
        SetGraphic(nullptr);
    } else if (const auto* p = dynamic_cast<const TPicture*>(Source)) {
        // A picture assigned to itself is left untouched and fires no change.
        if (p != this) SetGraphic(p->Graphic());
    } else if (const auto* g = dynamic_cast<const TGraphic*>(Source)) {
        SetGraphic(g);
    } else {
        TPersistent::Assign(Source);
    }
}

void TPicture::AssignTo(TPersistent* Dest) const {
    // Only a graphic destination with a non-empty picture is assigned directly; every other case
    // goes to the base class.
    if (auto* g = dynamic_cast<TGraphic*>(Dest); g && graphic_)
        g->Assign(graphic_.get());
    else
        TPersistent::AssignTo(Dest);
}
