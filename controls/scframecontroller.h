// The frame controller: one set of frame and colour settings shared by the styled controls
// registered with it. Windowed controls receive each setting through their published
// property of the same name; controls that implement IFrameControllerClient are told to
// pull what they want instead. Each control chooses the settings it takes through its
// published "FrameControllerNotifications".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/scregini.h"
#include "controls/sctypes.h"
#include "platform/ui/component.h"

class TReader;

enum TScFrameControllerProperty : uint8_t {
    fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpParentColor,
    fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle,
    fcpFrameSides, fcpFrameStyle, fcpFrameVisible, fcpFramingPreference, fcpAll
};
// The subrange fcpColor .. fcpFramingPreference.
using TScFrameControllerPropertyConnection = TScFrameControllerProperty;
// A set of the subrange: bit k for kind k.
using TScFrameControllerNotifications = uint16_t;
constexpr TScFrameControllerNotifications AllFrameControllerNotifications = 0xFFFF;

// Element names of TScFrameControllerNotifications and TFrameStyle, in order, for the
// published properties of the controls.
const std::vector<std::string>& FrameControllerNotificationNames();
const std::vector<std::string>& FrameStyleNames();
const std::vector<std::string>& SideNames();

// Implemented by the graphic styled controls: the controller calls ApplyFrameSettings on
// every change and the control reads the controller's properties itself.
class IFrameControllerClient {
public:
    static constexpr const char* IID = "{64B1C9EA-C954-428A-95C4-4EA2EB0F1E16}";
    virtual void ApplyFrameSettings() = 0;

protected:
    ~IFrameControllerClient() = default;
};

class TScFrameController : public TComponent {
public:
    explicit TScFrameController(TComponent* AOwner);
    ~TScFrameController() override;

    // Adds a control not yet registered and pushes everything to it; a second call does
    // nothing.
    void RegisterControl(TComponent* Control);
    void UnregisterControl(TComponent* Control);
    bool IsRegistered(const TComponent* Control) const;
    Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }

    // While suspended nothing is pushed; the last resume pushes everything once.
    void SuspendUpdates();
    void ResumeUpdates();
    void PushAllSettings();

    // From another controller: every setting at once (one push follows).
    void Assign(const TPersistent* Source) override;

    TColor Color() const { return FColor; }
    virtual void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    virtual void SetParentColor(bool Value);
    TColor FlatButtonColor() const { return FFlatButtonColor; }
    virtual void SetFlatButtonColor(TColor Value);
    bool FlatButtons() const { return FFlatButtons; }
    virtual void SetFlatButtons(bool Value);
    TColor DisabledColor() const { return FDisabledColor; }
    virtual void SetDisabledColor(TColor Value);
    TColor ReadOnlyColor() const { return FReadOnlyColor; }
    virtual void SetReadOnlyColor(TColor Value);
    bool ReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
    virtual void SetReadOnlyColorOnFocus(bool Value);
    TColor FocusColor() const { return FFocusColor; }
    virtual void SetFocusColor(TColor Value);
    TColor FrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor Value);
    TColor FrameHotColor() const { return FFrameHotColor; }
    virtual void SetFrameHotColor(TColor Value);
    bool FrameHotTrack() const { return FFrameHotTrack; }
    virtual void SetFrameHotTrack(bool Value);
    TFrameStyle FrameHotStyle() const { return FFrameHotStyle; }
    virtual void SetFrameHotStyle(TFrameStyle Value);
    TSides FrameSides() const { return FFrameSides; }
    virtual void SetFrameSides(TSides Value);
    TFrameStyle FrameStyle() const { return FFrameStyle; }
    virtual void SetFrameStyle(TFrameStyle Value);
    bool FrameVisible() const { return FFrameVisible; }
    virtual void SetFrameVisible(bool Value);
    TFramingPreference FramingPreference() const { return FFramingPreference; }
    virtual void SetFramingPreference(TFramingPreference Value);
    TScRegIniFile* RegIniFile() const { return FRegIniFile; }
    virtual void SetRegIniFile(TScRegIniFile* Value);

    const TPropTable& PublishedProperties() const override;

protected:
    // Sends one kind of setting (fcpAll: all of them) to one registered control.
    virtual void PushSetting(TComponent* Control, TScFrameControllerProperty Kind);
    virtual void PushToAll(TScFrameControllerProperty Kind);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    // Old streams: "FrameFlat" and "FrameFocusStyle" set the fields that replaced them,
    // "FrameFlatStyle" is dropped.
    void DefineProperties(TFiler* Filer) override;

private:
    void ReadFrameFlat(TReader* Reader);
    void ReadFrameFocusStyle(TReader* Reader);

    std::vector<TComponent*> FControls;
    Integer FUpdateCount = 0;
    TColor FColor = clWindow;
    bool FParentColor = false;
    TColor FFlatButtonColor = clBtnFace;
    bool FFlatButtons = true;
    TColor FDisabledColor = clBtnFace;
    TColor FReadOnlyColor = clInfoBk;
    bool FReadOnlyColorOnFocus = false;
    TColor FFocusColor = clWindow;
    TColor FFrameColor = clBtnShadow;
    TColor FFrameHotColor = clBtnShadow;
    bool FFrameHotTrack = false;
    TFrameStyle FFrameHotStyle = fsFlatBold;
    TSides FFrameSides = AllSides;
    TFrameStyle FFrameStyle = fsFlat;
    bool FFrameVisible = false;
    TFramingPreference FFramingPreference = fpXPThemes;
    TScRegIniFile* FRegIniFile = nullptr;
};
