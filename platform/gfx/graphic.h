// TGraphic, the base of every picture class (bitmaps, icons, the PNG picture), and
// TPicture, which holds one graphic and finds the class for a file by its extension.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/dib.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/types.h"

class TCanvas;

class TGraphic : public TPersistent {
public:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;
    ~TGraphic() override = default;

    // A new empty graphic of the same class (the framework's virtual constructor).
    virtual std::unique_ptr<TGraphic> NewInstance() const = 0;

    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual void SetWidth(int32_t v) = 0;
    virtual void SetHeight(int32_t v) = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    // Draws the picture into a rectangle of the canvas (stretched to fit).
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool v);
    virtual HPALETTE Palette() { return nullptr; }
    virtual void SetPalette(HPALETTE) {}

    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

    bool Modified() const { return modified_; }
    void SetModified(bool v);
    std::function<void(TGraphic* Sender)> OnChange;

protected:
    virtual void Changed();

private:
    bool transparent_ = false;
    bool modified_ = false;
};

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

class TBitmap;

class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The graphic held (nil when empty).
    TGraphic* Graphic() const { return graphic_.get(); }
    // Holds a copy of the graphic (a new instance of its class assigned from it); nil
    // empties the picture.
    void SetGraphic(const TGraphic* graphic);
    // The graphic as a bitmap; any other content is replaced by an empty bitmap first.
    TBitmap* Bitmap();
    int32_t Width() const;
    int32_t Height() const;

    // The class is chosen by the file's extension; unknown extensions raise
    // EInvalidGraphic ("Unknown picture file extension (.xyz)").
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);
    void Assign(const TPersistent* Source) override;

    std::function<void(TPicture* Sender)> OnChange;

    // The picture classes known by extension (lower case, without the dot). "bmp" is
    // registered from the start; later registrations of an extension replace earlier ones.
    static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                   TGraphicFactory factory);
    static void UnregisterFileFormat(const std::string& extension);
    static std::vector<std::string> FileExtensions();

protected:
    void AssignTo(TPersistent* Dest) const override;

private:
    void Changed();
    std::unique_ptr<TGraphic> graphic_;
};
