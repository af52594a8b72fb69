/*
 * TScFrameController holds one set of colour and frame settings and copies them by property name
 * into each registered control. Registering asks for a free notification, so a destroyed control
 * drops out of the list. Each setter stores its value and pushes only that kind of setting.
 * SuspendUpdates and ResumeUpdates batch changes, and the resume that brings the count to zero
 * pushes everything. Controls that implement IFrameControllerClient apply settings themselves;
 * others receive only the kinds allowed by their own FrameControllerNotifications set. Obsolete
 * properties of older streams are read in through DefineProperties.
 */
#include "controls/scframecontroller.h"

#include <algorithm>

#include "controls/scoldprops.h"
#include "platform/ui/controls.h"
#include "platform/ui/filer.h"

namespace {
// The published property of a control that receives each kind of setting.
constexpr const char* kPropertyOfKind[fcpAll] = {
    "Color",           "FocusColor",  "DisabledColor", "ReadOnlyColor", "ReadOnlyColorOnFocus", "ParentColor",
    "FlatButtonColor", "FlatButtons", "FrameColor",    "FrameHotColor", "FrameHotTrack",        "FrameHotStyle",
    "FrameSides",      "FrameStyle",  "FrameVisible",  "FramingPreference"};

// The order in which a push of everything sets the properties.
constexpr TScFrameControllerProperty kAllOrder[] = {
    fcpParentColor,   fcpColor,         fcpDisabledColor, fcpReadOnlyColor,     fcpReadOnlyColorOnFocus,
    fcpFocusColor,    fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor,        fcpFrameHotColor,
    fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides,    fcpFrameStyle,        fcpFrameVisible,
    fcpFramingPreference};

// Kind is a bit position; fcpFrameColor, for example, is index 8 and tests bit 0x100. Kind must be
// below fcpAll.
constexpr bool InSet(TScFrameControllerNotifications Set, TScFrameControllerProperty Kind)
{
    return (Set & (1u << Kind)) != 0;
}

// Copies a property of the same name from one object to another; a target without it, or
// with a property of another kind, is left alone.
void CopyProperty(const TObject* From, TObject* To, const std::string& Name)
{
    // Only set, integer and enumeration properties of the target are copied; a target property of
    // any other kind is skipped without an error.
    const TPropInfo* target = GetPropInfo(To, Name);
    if (target == nullptr) return;
    switch (target->Kind) {
    case tkSet: SetSetProp(To, Name, GetSetProp(From, Name)); break;
    case tkInteger:
    case tkEnumeration: SetOrdProp(To, Name, GetOrdProp(From, Name)); break;
    default: break;
    }
}

TScFrameControllerNotifications NotificationsOf(const TControl* Control)
{
    const TPropInfo* info = GetPropInfo(Control, "FrameControllerNotifications");
    // A control without such a property, or with one that is not a set or integer, accepts every
    // kind.
    if (info == nullptr || (info->Kind != tkSet && info->Kind != tkInteger)) return AllFrameControllerNotifications;
    // Bit i of the read value stands for the property kind with index i, as InSet tests it.
    return static_cast<TScFrameControllerNotifications>(info->GetOrd(Control));
}
}  // namespace

const std::vector<std::string>& FrameControllerNotificationNames()
{
    // The names follow the enumerator order, so each position equals the value of its property
    // kind.
    static const std::vector<std::string> names = {
        "fcpColor",          "fcpFocusColor",     "fcpDisabledColor", "fcpReadOnlyColor",
        "fcpReadOnlyColorOnFocus", "fcpParentColor", "fcpFlatButtonColor", "fcpFlatButtons",
        "fcpFrameColor",     "fcpFrameHotColor",  "fcpFrameHotTrack", "fcpFrameHotStyle",
        "fcpFrameSides",     "fcpFrameStyle",     "fcpFrameVisible",  "fcpFramingPreference"};
    return names;
}

const std::vector<std::string>& FrameStyleNames()
{
    // A name's position is its TFrameStyle value; ReadFrameFocusStyle relies on this to turn a
    // name into a style.
    static const std::vector<std::string> names = {"fsNone",       "fsFlat",    "fsGroove",  "fsBump",
                                                   "fsLowered",    "fsButtonDown", "fsRaised", "fsButtonUp",
                                                   "fsStatus",     "fsPopup",   "fsFlatBold"};
    return names;
}

const std::vector<std::string>& SideNames()
{
    // The order gives the bit positions of TSides for the FrameSides set property.
    static const std::vector<std::string> names = {"sdLeft", "sdTop", "sdRight", "sdBottom"};
    return names;
}

TScFrameController::TScFrameController(TComponent* AOwner) : TComponent(AOwner) {}

// The controls are not told here: each of them hears of the destruction through the
// removal notice it asked for.
TScFrameController::~TScFrameController() = default;

bool TScFrameController::IsRegistered(const TComponent* Control) const
{
    return std::find(FControls.begin(), FControls.end(), Control) != FControls.end();
}

void TScFrameController::RegisterControl(TComponent* Control)
{
    // Null and duplicate controls are ignored, so each control is listed once and asks for one
    // free notification.
    if (Control == nullptr || IsRegistered(Control)) return;
    FControls.push_back(Control);
    // A control freed without unregistering must not stay in the list.
    FreeNotification(Control);
    // PushSetting skips the suspension check in PushToAll, so a new control gets all settings at
    // once, even inside SuspendUpdates.
    PushSetting(Control, fcpAll);
}

void TScFrameController::UnregisterControl(TComponent* Control)
{
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    // Notification calls this for every removed component, so unknown ones must be a no-op.
    if (it == FControls.end()) return;
    FControls.erase(it);
    // Frees the list's memory once it is empty.
    if (FControls.empty()) FControls.shrink_to_fit();
}

void TScFrameController::SuspendUpdates()
{
    // Calls nest; only the ResumeUpdates that brings the count back to zero pushes.
    ++FUpdateCount;
}

void TScFrameController::ResumeUpdates()
{
    --FUpdateCount;
    // Extra resumes clamp the count at 0 instead of going negative, and each of them pushes all
    // settings again.
    if (FUpdateCount <= 0) {
        FUpdateCount = 0;
        PushToAll(fcpAll);
    }
}

void TScFrameController::PushAllSettings()
{
    // Goes through PushToAll, so nothing happens while updates are suspended or while no control
    // is registered.
    PushToAll(fcpAll);
}

void TScFrameController::Assign(const TPersistent* Source)
{
    // Any source other than a frame controller goes to the inherited Assign.
    const auto* src = dynamic_cast<const TScFrameController*>(Source);
    if (src == nullptr) {
        TComponent::Assign(Source);
        return;
    }
    // Fields are copied directly, bypassing the setters. This avoids a push per property and side
    // effects such as SetColor changing the focus colour. FRegIniFile is not copied. The closing
    // resume pushes everything once, unless an outer suspension is still open.
    SuspendUpdates();
    FColor = src->FColor;
    FDisabledColor = src->FDisabledColor;
    FReadOnlyColor = src->FReadOnlyColor;
    FReadOnlyColorOnFocus = src->FReadOnlyColorOnFocus;
    FFlatButtonColor = src->FFlatButtonColor;
    FFlatButtons = src->FFlatButtons;
    FFocusColor = src->FFocusColor;
    FFrameColor = src->FFrameColor;
    FFrameHotColor = src->FFrameHotColor;
    FFrameHotStyle = src->FFrameHotStyle;
    FFrameHotTrack = src->FFrameHotTrack;
    FFrameSides = src->FFrameSides;
    FFrameStyle = src->FFrameStyle;
    FFrameVisible = src->FFrameVisible;
    FFramingPreference = src->FFramingPreference;
    FParentColor = src->FParentColor;
    ResumeUpdates();
}

void TScFrameController::PushToAll(TScFrameControllerProperty Kind)
{
    // A change made while updates are suspended is not queued; the fcpAll push of the final
    // ResumeUpdates covers it.
    if (FUpdateCount > 0 || FControls.empty()) return;
    // A control may leave the list while it takes a setting.
    for (TComponent* c : std::vector<TComponent*>(FControls))
        if (IsRegistered(c)) PushSetting(c, Kind);
}

void TScFrameController::PushSetting(TComponent* Control, TScFrameControllerProperty Kind)
{
    auto* control = dynamic_cast<TControl*>(Control);
    // Registered components that are not TControls receive nothing.
    if (control == nullptr) return;
    const TScFrameControllerNotifications accepted = NotificationsOf(control);
    if (auto* client = dynamic_cast<IFrameControllerClient*>(control)) {
        // A client applies the settings itself, whatever Kind was pushed and whatever its
        // notification set holds.
        client->ApplyFrameSettings();
        return;
    }
    if (Kind != fcpAll) {
        // A single kind reaches the control only if its notification set accepts that kind.
        if (InSet(accepted, Kind)) CopyProperty(this, control, kPropertyOfKind[Kind]);
        return;
    }
    // kAllOrder sends ParentColor first, and Color is skipped while FParentColor is set, so a full
    // push does not write the controller's colour over an inherited one.
    for (TScFrameControllerProperty k : kAllOrder) {
        if (!InSet(accepted, k)) continue;
        if (k == fcpColor && FParentColor) continue;
        CopyProperty(this, control, kPropertyOfKind[k]);
    }
}

void TScFrameController::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Drops the link to a RegIniFile that is being freed.
    if (AComponent == FRegIniFile) FRegIniFile = nullptr;
    // Every removed component is also tried as a registered control.
    UnregisterControl(AComponent);
}

void TScFrameController::Loaded()
{
    TComponent::Loaded();
    // After streaming, the loaded values go to each control registered by then.
    PushAllSettings();
}

// ---------------------------------------------------------------------------------------
// Obsolete properties of old streams

void TScFrameController::DefineProperties(TFiler* Filer)
{
    // Each old name has a reader and no writer, with false for stored data, so it is read from old
    // streams but never written back.
    TComponent::DefineProperties(Filer);
    Filer->DefineProperty("FrameFlat", [this](TReader* Reader) { ReadFrameFlat(Reader); }, nullptr, false);
    Filer->DefineProperty("FrameFocusStyle", [this](TReader* Reader) { ReadFrameFocusStyle(Reader); }, nullptr,
                          false);
    // TScOldPropReader::ReadIdent handles this value; no field of this controller receives it.
    Filer->DefineProperty("FrameFlatStyle", TScOldPropReader::ReadIdent, nullptr, false);
}

void TScFrameController::ReadFrameFlat(TReader* Reader)
{
    // Fields are set directly while loading, without a push; Loaded pushes all settings
    // afterwards.
    FFrameHotTrack = Reader->ReadBoolean();
    if (FFrameHotTrack) {
        // An old flat frame becomes hot tracking with a status frame that turns lowered on hover;
        // false leaves both styles as they were.
        FFrameStyle = fsStatus;
        FFrameHotStyle = fsLowered;
    }
}

void TScFrameController::ReadFrameFocusStyle(TReader* Reader)
{
    const std::string name = Reader->ReadIdent();
    const std::vector<std::string>& names = FrameStyleNames();
    // Names match without regard to case.
    auto it = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, name); });
    // A name outside TFrameStyle would leave an invalid style behind.
    if (it == names.end()) throw EReadError("Invalid property value");
    // The position in FrameStyleNames is the enumerator value.
    FFrameHotStyle = static_cast<TFrameStyle>(it - names.begin());
}

// ---------------------------------------------------------------------------------------
// Setters

void TScFrameController::SetColor(TColor Value)
{
    if (Value == FColor) return;
    // A focus colour equal to the old colour follows the change; e.g. both clWindow, and setting
    // clRed makes FocusColor clRed too.
    if (FFocusColor == FColor) FFocusColor = Value;
    FColor = Value;
    // An explicit colour ends parent colouring.
    FParentColor = false;
    PushToAll(fcpColor);
}

void TScFrameController::SetParentColor(bool Value)
{
    if (Value == FParentColor) return;
    FParentColor = Value;
    PushToAll(fcpParentColor);
    // Turning parent colour off also pushes Color, so the controls get the controller's colour
    // back; turning it on pushes ParentColor only.
    if (!Value) PushToAll(fcpColor);
}

void TScFrameController::SetFlatButtonColor(TColor Value)
{
    if (Value == FFlatButtonColor) return;
    FFlatButtonColor = Value;
    PushToAll(fcpFlatButtonColor);
}

void TScFrameController::SetFlatButtons(bool Value)
{
    if (Value == FFlatButtons) return;
    FFlatButtons = Value;
    PushToAll(fcpFlatButtons);
}

void TScFrameController::SetDisabledColor(TColor Value)
{
    if (Value == FDisabledColor) return;
    FDisabledColor = Value;
    PushToAll(fcpDisabledColor);
}

void TScFrameController::SetReadOnlyColor(TColor Value)
{
    if (Value == FReadOnlyColor) return;
    FReadOnlyColor = Value;
    PushToAll(fcpReadOnlyColor);
}

void TScFrameController::SetReadOnlyColorOnFocus(bool Value)
{
    if (Value == FReadOnlyColorOnFocus) return;
    FReadOnlyColorOnFocus = Value;
    PushToAll(fcpReadOnlyColorOnFocus);
}

void TScFrameController::SetFocusColor(TColor Value)
{
    if (Value == FFocusColor) return;
    FFocusColor = Value;
    PushToAll(fcpFocusColor);
}

void TScFrameController::SetFrameColor(TColor Value)
{
    if (Value == FFrameColor) return;
    FFrameColor = Value;
    PushToAll(fcpFrameColor);
}

void TScFrameController::SetFrameHotColor(TColor Value)
{
    if (Value == FFrameHotColor) return;
    FFrameHotColor = Value;
    PushToAll(fcpFrameHotColor);
}

void TScFrameController::SetFrameHotTrack(bool Value)
{
    if (Value == FFrameHotTrack) return;
    FFrameHotTrack = Value;
    if (Value) {
        // Hot tracking needs a visible frame; SetFrameVisible pushes fcpFrameVisible itself.
        SetFrameVisible(true);
        // A loading form keeps the sides it stored.
        if ((ComponentState() & csLoading) == 0) FFrameSides = AllSides;
    }
    PushToAll(fcpFrameHotTrack);
}

void TScFrameController::SetFrameHotStyle(TFrameStyle Value)
{
    if (Value == FFrameHotStyle) return;
    FFrameHotStyle = Value;
    PushToAll(fcpFrameHotStyle);
}

void TScFrameController::SetFrameSides(TSides Value)
{
    // Bits outside AllSides are dropped before the comparison, so a value that differs only in
    // those bits counts as no change.
    Value &= AllSides;
    if (Value == FFrameSides) return;
    FFrameSides = Value;
    PushToAll(fcpFrameSides);
}

void TScFrameController::SetFrameStyle(TFrameStyle Value)
{
    if (Value == FFrameStyle) return;
    FFrameStyle = Value;
    PushToAll(fcpFrameStyle);
}

void TScFrameController::SetFrameVisible(bool Value)
{
    if (Value == FFrameVisible) return;
    FFrameVisible = Value;
    PushToAll(fcpFrameVisible);
}

void TScFrameController::SetFramingPreference(TFramingPreference Value)
{
    if (Value == FFramingPreference) return;
    FFramingPreference = Value;
    PushToAll(fcpFramingPreference);
}

void TScFrameController::SetRegIniFile(TScRegIniFile* Value)
{
    if (Value == FRegIniFile) return;
    FRegIniFile = Value;
    // The free notification lets Notification clear FRegIniFile when that component is freed.
    if (Value != nullptr) FreeNotification(Value);
}

// ---------------------------------------------------------------------------------------
// Published properties

const TPropTable& TScFrameController::PublishedProperties() const
{
    using C = TScFrameController;
    // The table is built once, on first call, and shared by all instances; it is chained to the
    // TComponent table.
    static const TPropTable table{
        &TComponent::PublishedProperties(),
        {
            [] {
                TPropInfo p = IntProp("Color", &C::Color, &C::SetColor, clWindow, "TColor");
                // Color is stored only while ParentColor is false, since the parent supplies it
                // otherwise.
                p.Stored = [](const TObject* o) { return !dynamic_cast<const C*>(o)->ParentColor(); };
                return p;
            }(),
            IntProp("DisabledColor", &C::DisabledColor, &C::SetDisabledColor, clBtnFace, "TColor"),
            IntProp("ReadOnlyColor", &C::ReadOnlyColor, &C::SetReadOnlyColor, clInfoBk, "TColor"),
            BoolProp("ReadOnlyColorOnFocus", &C::ReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus, false),
            IntProp("FlatButtonColor", &C::FlatButtonColor, &C::SetFlatButtonColor, clBtnFace, "TColor"),
            BoolProp("FlatButtons", &C::FlatButtons, &C::SetFlatButtons, true),
            IntProp("FocusColor", &C::FocusColor, &C::SetFocusColor, clWindow, "TColor"),
            IntProp("FrameColor", &C::FrameColor, &C::SetFrameColor, clBtnShadow, "TColor"),
            IntProp("FrameHotColor", &C::FrameHotColor, &C::SetFrameHotColor, clBtnShadow, "TColor"),
            EnumProp("FrameHotStyle", "TFrameStyle", FrameStyleNames(), &C::FrameHotStyle, &C::SetFrameHotStyle,
                     fsFlatBold),
            BoolProp("FrameHotTrack", &C::FrameHotTrack, &C::SetFrameHotTrack, false),
            SetProp("FrameSides", "TSides", SideNames(), &C::FrameSides, &C::SetFrameSides, AllSides),
            EnumProp("FrameStyle", "TFrameStyle", FrameStyleNames(), &C::FrameStyle, &C::SetFrameStyle, fsFlat),
            BoolProp("FrameVisible", &C::FrameVisible, &C::SetFrameVisible, false),
            EnumProp("FramingPreference", "TFramingPreference", {"fpCustomFraming", "fpXPThemes"},
                     &C::FramingPreference, &C::SetFramingPreference, fpXPThemes),
            BoolProp("ParentColor", &C::ParentColor, &C::SetParentColor, false),
            ClassProp<C>("RegIniFile", "TScRegIniFile", [](C& c) -> TPersistent* { return c.RegIniFile(); }),
        }};
    return table;
}
