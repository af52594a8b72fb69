/*
 * Tests a frame controller that holds shared colour and frame settings and pushes them to the
 * controls registered with it. TFramedProbe publishes one property per setting through a table
 * whose setters record each name and value, so a test can see which settings arrived and in what
 * order. TClientProbe instead implements the client interface and counts its calls. Most tests
 * build a Fixture, register the probe through SetFrameController, which sends a full push in
 * kAllOrder, clear the log and then check what one change sends. Tests also cover notification
 * masks, suspend and resume, loading, streaming by name, freeing and Assign.
 */
#include "controls/scframecontroller.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/scregini.h"
#include "platform/ui/controls.h"

namespace {

// A windowed control publishing every setting a styled edit takes; each set is logged by
// property name. Registers with a controller the way the styled controls do.
class TFramedProbe : public TWinControl {
public:
    // Passing false gives a control that never unregisters, so a test can check that the
    // controller drops it on free notification alone.
    explicit TFramedProbe(TComponent* AOwner, bool UnregisterOnDestroy = true)
        : TWinControl(AOwner), FUnregister(UnregisterOnDestroy)
    {
    }
    ~TFramedProbe() override
    {
        // FController is cleared in Notification when the controller is freed first, so a
        // controller already gone is not called here.
        if (FUnregister && FController != nullptr) FController->UnregisterControl(this);
    }

    // Names of the properties set, in call order; tests clear it just before the step they check.
    std::vector<std::string> Log;
    // The last value written to each property, keyed by name.
    std::map<std::string, int64_t> Values;
    // Published as FrameControllerNotifications; narrowing it makes later pushes skip the removed
    // kinds for this probe.
    TScFrameControllerNotifications Notifications = AllFrameControllerNotifications;

    int64_t Value(const std::string& Name) const
    {
        auto it = Values.find(Name);
        // -1 marks a property that was never set, which tests use to prove a setting was not
        // pushed.
        return it == Values.end() ? -1 : it->second;
    }
    TScFrameController* FrameController() const { return FController; }
    // Leaves the old controller first, so the probe sits in at most one controller's list.
    // Registering sends a full push, and FreeNotification lets the probe hear when the controller
    // is freed.
    void SetFrameController(TScFrameController* Value)
    {
        if (FController != nullptr) FController->UnregisterControl(this);
        FController = Value;
        if (Value != nullptr) {
            Value->RegisterControl(this);
            Value->FreeNotification(this);
        }
    }
    TScFrameControllerNotifications GetNotifications() const { return Notifications; }
    void SetNotifications(TScFrameControllerNotifications V) { Notifications = V; }
    const TPropTable& PublishedProperties() const override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TWinControl::Notification(AComponent, Operation);
        // Forgetting the freed controller keeps the destructor and a later SetFrameController from
        // calling into it.
        if (Operation == opRemove && AComponent == FController) FController = nullptr;
    }

private:
    bool FUnregister;
    TScFrameController* FController = nullptr;
};

// Builds a table entry whose getter and setter go through the probe's Values map; the setter also
// appends the name to Log. Name is captured by value so the lambdas outlive this call.
TPropInfo Logged(const std::string& Name, TTypeKind Kind, std::vector<std::string> Names = {})
{
    TPropInfo p;
    p.Name = Name;
    p.Kind = Kind;
    p.TypeName = Kind == tkInteger ? "TColor" : "enum";
    p.Names = std::move(Names);
    // The table is only attached to TFramedProbe, so the cast has that type to find.
    p.GetOrd = [Name](const TObject* o) { return dynamic_cast<const TFramedProbe*>(o)->Value(Name); };
    p.SetOrd = [Name](TObject* o, int64_t v) {
        auto* c = dynamic_cast<TFramedProbe*>(o);
        c->Log.push_back(Name);
        c->Values[Name] = v;
    };
    return p;
}

// The table chains to TWinControl's table, so inherited properties stay reachable by name.
const TPropTable& TFramedProbe::PublishedProperties() const
{
    // The static table is built on the first call only, so this vector is read just then.
    const std::vector<std::string> boolean = {"False", "True"};
    static const TPropTable table{
        &TWinControl::PublishedProperties(),
        {
            Logged("Color", tkInteger),
            Logged("FocusColor", tkInteger),
            Logged("DisabledColor", tkInteger),
            Logged("ReadOnlyColor", tkInteger),
            Logged("ReadOnlyColorOnFocus", tkEnumeration, boolean),
            Logged("ParentColor", tkEnumeration, boolean),
            Logged("FlatButtonColor", tkInteger),
            Logged("FlatButtons", tkEnumeration, boolean),
            Logged("FrameColor", tkInteger),
            Logged("FrameHotColor", tkInteger),
            Logged("FrameHotTrack", tkEnumeration, boolean),
            Logged("FrameHotStyle", tkEnumeration, FrameStyleNames()),
            Logged("FrameSides", tkSet, SideNames()),
            Logged("FrameStyle", tkEnumeration, FrameStyleNames()),
            Logged("FrameVisible", tkEnumeration, boolean),
            Logged("FramingPreference", tkEnumeration, {"fpCustomFraming", "fpXPThemes"}),
            SetProp("FrameControllerNotifications", "TScFrameControllerNotifications",
                    FrameControllerNotificationNames(), &TFramedProbe::GetNotifications,
                    &TFramedProbe::SetNotifications, AllFrameControllerNotifications),
        }};
    return table;
}

// A graphic control that pulls the settings itself when told.
class TClientProbe : public TGraphicControl, public IFrameControllerClient {
public:
    // A graphic control with no published frame settings; the controller can reach it only through
    // ApplyFrameSettings.
    explicit TClientProbe(TComponent* AOwner) : TGraphicControl(AOwner) {}
    // Counts ApplyFrameSettings calls: one per registration or pushed change.
    int Applied = 0;
    bool SawFrameVisible = false;
    TScFrameController* Controller = nullptr;
    void ApplyFrameSettings() override
    {
        ++Applied;
        // Reading the controller here shows the new value is already stored when the client is
        // told.
        if (Controller != nullptr) SawFrameVisible = Controller->FrameVisible();
    }
};

// Kind-16 order of a push of everything.
const std::vector<std::string> kAllOrder = {
    "ParentColor",   "Color",         "DisabledColor", "ReadOnlyColor", "ReadOnlyColorOnFocus", "FocusColor",
    "FlatButtonColor", "FlatButtons", "FrameColor",    "FrameHotColor", "FrameHotTrack",        "FrameHotStyle",
    "FrameSides",    "FrameStyle",    "FrameVisible",  "FramingPreference"};

// Root owns both, so the controller and the probe are freed with it at the end of each test. The
// probe starts unregistered.
struct Fixture {
    std::unique_ptr<TComponent> Root = std::make_unique<TComponent>(nullptr);
    TScFrameController* Ctrl = new TScFrameController(Root.get());
    TFramedProbe* Probe = new TFramedProbe(Root.get());
};

TEST(ScFrameController, RegisteringPushesEveryAcceptedSettingOnce)
{
    Fixture f;
    // Registration pushes each of the 16 kinds once, in kAllOrder, with the defaults checked
    // below.
    f.Probe->SetFrameController(f.Ctrl);
    EXPECT_EQ(f.Probe->Log, kAllOrder);
    EXPECT_EQ(f.Probe->Value("Color"), clWindow);
    EXPECT_EQ(f.Probe->Value("ReadOnlyColor"), clInfoBk);
    EXPECT_EQ(f.Probe->Value("FrameColor"), clBtnShadow);
    EXPECT_EQ(f.Probe->Value("FrameHotStyle"), fsFlatBold);
    EXPECT_EQ(f.Probe->Value("FrameStyle"), fsFlat);
    // 15 has four bits set, one for each side that GetSetProp lists for the default FrameSides.
    EXPECT_EQ(f.Probe->Value("FrameSides"), 15);
    EXPECT_EQ(f.Probe->Value("FlatButtons"), 1);
    EXPECT_EQ(f.Probe->Value("FramingPreference"), fpXPThemes);
    EXPECT_EQ(f.Probe->Value("FrameVisible"), 0);

    f.Probe->Log.clear();
    // A second registration of the same control pushes nothing, and the list keeps a single entry.
    f.Ctrl->RegisterControl(f.Probe);
    EXPECT_TRUE(f.Probe->Log.empty());
    EXPECT_EQ(f.Ctrl->ControlCount(), 1);

    // Without fcpColor and fcpFrameStyle those two are left out of a full push.
    f.Probe->Log.clear();
    // The set is parsed from its names. Only the two kinds listed stay, so the full push sends
    // just those, in kAllOrder order.
    SetSetProp(f.Probe, "FrameControllerNotifications", "[fcpParentColor, fcpFrameColor]");
    f.Ctrl->PushAllSettings();
    EXPECT_EQ(f.Probe->Log, (std::vector<std::string>{"ParentColor", "FrameColor"}));
}

// One row per setter: a label for failures, the change made, and the names the probe should log.
struct SetterCase {
    const char* What;
    std::function<void(TScFrameController&)> Change;
    std::vector<std::string> Pushed;
};

TEST(ScFrameController, EachSetterPushesItsOwnKind)
{
    const SetterCase cases[] = {
        {"Color", [](TScFrameController& c) { c.SetColor(clRed); }, {"Color"}},
        {"FocusColor", [](TScFrameController& c) { c.SetFocusColor(clRed); }, {"FocusColor"}},
        {"DisabledColor", [](TScFrameController& c) { c.SetDisabledColor(clRed); }, {"DisabledColor"}},
        {"ReadOnlyColor", [](TScFrameController& c) { c.SetReadOnlyColor(clRed); }, {"ReadOnlyColor"}},
        {"ReadOnlyColorOnFocus", [](TScFrameController& c) { c.SetReadOnlyColorOnFocus(true); },
         {"ReadOnlyColorOnFocus"}},
        {"FlatButtonColor", [](TScFrameController& c) { c.SetFlatButtonColor(clRed); }, {"FlatButtonColor"}},
        {"FlatButtons", [](TScFrameController& c) { c.SetFlatButtons(false); }, {"FlatButtons"}},
        {"FrameColor", [](TScFrameController& c) { c.SetFrameColor(clRed); }, {"FrameColor"}},
        {"FrameHotColor", [](TScFrameController& c) { c.SetFrameHotColor(clRed); }, {"FrameHotColor"}},
        {"FrameHotStyle", [](TScFrameController& c) { c.SetFrameHotStyle(fsLowered); }, {"FrameHotStyle"}},
        {"FrameSides", [](TScFrameController& c) { c.SetFrameSides(SideBit(sdTop)); }, {"FrameSides"}},
        {"FrameStyle", [](TScFrameController& c) { c.SetFrameStyle(fsGroove); }, {"FrameStyle"}},
        {"FrameVisible", [](TScFrameController& c) { c.SetFrameVisible(true); }, {"FrameVisible"}},
        {"FramingPreference", [](TScFrameController& c) { c.SetFramingPreference(fpCustomFraming); },
         {"FramingPreference"}},
        {"ParentColor on", [](TScFrameController& c) { c.SetParentColor(true); }, {"ParentColor"}},
        {"ParentColor off",
         [](TScFrameController& c) {
             // The first call is the "on" case. Turning it off also pushes Color, so the control
             // gets the controller's colour back.
             c.SetParentColor(true);
             c.SetParentColor(false);
         },
         {"ParentColor", "ParentColor", "Color"}},
        // Hot tracking turns the frame visible through its setter first.
        {"FrameHotTrack", [](TScFrameController& c) { c.SetFrameHotTrack(true); }, {"FrameVisible", "FrameHotTrack"}},
        {"unchanged values", [](TScFrameController& c) {
             // Each value equals its default, so none of these setters pushes.
             c.SetColor(clWindow);
             c.SetFrameStyle(fsFlat);
             c.SetFrameSides(AllSides);
             c.SetFlatButtons(true);
         }, {}},
    };
    for (const SetterCase& k : cases) {
        // A fresh fixture per row keeps one row's state out of the next.
        Fixture f;
        f.Probe->SetFrameController(f.Ctrl);
        // Drops the registration push so only the change itself is compared.
        f.Probe->Log.clear();
        k.Change(*f.Ctrl);
        EXPECT_EQ(f.Probe->Log, k.Pushed) << k.What;
    }
}

TEST(ScFrameController, SetterSideEffects)
{
    Fixture f;
    f.Probe->SetFrameController(f.Ctrl);
    // ParentColor is turned on first so that SetColor can be seen turning it off.
    f.Ctrl->SetParentColor(true);
    // Focus colour follows the colour while the two were equal, and ParentColor drops.
    f.Ctrl->SetColor(clYellow);
    EXPECT_EQ(f.Ctrl->FocusColor(), clYellow);
    EXPECT_FALSE(f.Ctrl->ParentColor());
    EXPECT_EQ(f.Probe->Value("Color"), clYellow);
    // The controller moved FocusColor, but only Color was pushed, so the probe keeps the old focus
    // colour.
    EXPECT_EQ(f.Probe->Value("FocusColor"), clWindow);  // moved without a push
    f.Ctrl->SetFocusColor(clAqua);
    // Once FocusColor differs from Color, changing Color no longer moves it.
    f.Ctrl->SetColor(clLime);
    EXPECT_EQ(f.Ctrl->FocusColor(), clAqua);

    // Narrowing the sides first shows that hot tracking resets them to all four in the controller.
    f.Ctrl->SetFrameSides(SideBit(sdLeft));
    f.Ctrl->SetFrameHotTrack(true);
    EXPECT_TRUE(f.Ctrl->FrameVisible());
    EXPECT_EQ(f.Ctrl->FrameSides(), AllSides);
    // Only FrameVisible and FrameHotTrack are pushed by hot tracking, so the probe keeps the left
    // side alone.
    EXPECT_EQ(f.Probe->Value("FrameSides"), SideBit(sdLeft));  // changed without a push
}

TEST(ScFrameController, ParentColorKeepsControlsColourOnFullPush)
{
    Fixture f;
    // ParentColor is on before registration, so the full push has to skip Color.
    f.Ctrl->SetParentColor(true);
    f.Probe->SetFrameController(f.Ctrl);
    // Color is never written, so the -1 default shows; the log has one entry fewer than kAllOrder.
    EXPECT_EQ(f.Probe->Value("Color"), -1);
    EXPECT_EQ(f.Probe->Value("ParentColor"), 1);
    EXPECT_EQ(f.Probe->Log.size(), kAllOrder.size() - 1);
}

TEST(ScFrameController, NotificationsFilterSingleSettings)
{
    Fixture f;
    f.Probe->SetFrameController(f.Ctrl);
    f.Probe->Log.clear();
    // Removing the fcpColor bit filters single pushes too: SetColor reaches this probe with
    // nothing, while FrameColor still gets through.
    f.Probe->Notifications = AllFrameControllerNotifications & ~(1u << fcpColor);
    f.Ctrl->SetColor(clRed);
    f.Ctrl->SetFrameColor(clBlue);
    EXPECT_EQ(f.Probe->Log, std::vector<std::string>{"FrameColor"});
    EXPECT_EQ(f.Probe->Value("Color"), clWindow);
    EXPECT_EQ(f.Probe->Value("FrameColor"), clBlue);
}

TEST(ScFrameController, SuspendedUpdatesPushOnceOnTheLastResume)
{
    Fixture f;
    f.Probe->SetFrameController(f.Ctrl);
    f.Probe->Log.clear();
    // Two suspends need two resumes, and setters inside send nothing.
    f.Ctrl->SuspendUpdates();
    f.Ctrl->SuspendUpdates();
    f.Ctrl->SetFrameColor(clRed);
    f.Ctrl->SetFrameStyle(fsBump);
    // The inner resume leaves one suspend open, so still nothing is pushed.
    f.Ctrl->ResumeUpdates();
    EXPECT_TRUE(f.Probe->Log.empty());
    // The last resume sends one full push in place of the two single ones, carrying the values set
    // meanwhile.
    f.Ctrl->ResumeUpdates();
    EXPECT_EQ(f.Probe->Log, kAllOrder);
    EXPECT_EQ(f.Probe->Value("FrameStyle"), fsBump);

    // A resume without a suspend still pushes, and the counter does not go negative.
    f.Probe->Log.clear();
    f.Ctrl->ResumeUpdates();
    EXPECT_EQ(f.Probe->Log, kAllOrder);
    f.Probe->Log.clear();
    // A single setter pushes just its own kind again, so updates are live after the unbalanced
    // resume.
    f.Ctrl->SetFrameColor(clLime);
    EXPECT_EQ(f.Probe->Log, std::vector<std::string>{"FrameColor"});
}

TEST(ScFrameController, ClientInterfaceIsCalledInsteadOfProperties)
{
    Fixture f;
    auto* client = new TClientProbe(f.Root.get());
    client->Controller = f.Ctrl;
    client->SetParentColor(false);
    client->SetColor(clMaroon);
    // The client is told once through ApplyFrameSettings, not through properties.
    f.Ctrl->RegisterControl(client);
    EXPECT_EQ(client->Applied, 1);
    // Whatever its notifications say (it has none) and whatever the kind.
    f.Ctrl->SetColor(clRed);
    f.Ctrl->SetFrameVisible(true);
    // 3 = one call at registration plus one for each of the two setters, whatever the kind.
    EXPECT_EQ(client->Applied, 3);
    EXPECT_TRUE(client->SawFrameVisible);
    EXPECT_EQ(client->Color(), clMaroon);

    // A component that is no control is kept but given nothing.
    auto* plain = new TComponent(f.Root.get());
    // A plain component has neither published settings nor the client interface; the setter still
    // runs without it.
    f.Ctrl->RegisterControl(plain);
    f.Ctrl->SetFrameColor(clRed);
    EXPECT_EQ(f.Ctrl->ControlCount(), 2);
}

TEST(ScFrameController, FreedComponentsAreForgotten)
{
    // Controls under other owners than the controller, one that forgets to unregister.
    auto ctrl = std::make_unique<TScFrameController>(nullptr);
    auto polite = std::make_unique<TFramedProbe>(nullptr);
    auto rude = std::make_unique<TFramedProbe>(nullptr, false);
    polite->SetFrameController(ctrl.get());
    rude->SetFrameController(ctrl.get());
    EXPECT_EQ(ctrl->ControlCount(), 2);
    // rude never unregisters, yet both end up removed, so the controller forgets controls through
    // its own free notification.
    rude.reset();
    polite.reset();
    EXPECT_EQ(ctrl->ControlCount(), 0);
    ctrl->SetColor(clRed);  // nothing left to reach

    // The same within one owner.
    Fixture f;
    // Same check inside one owner; rude2 is freed on its own while Root lives on.
    auto* rude2 = new TFramedProbe(f.Root.get(), false);
    rude2->SetFrameController(f.Ctrl);
    f.Probe->SetFrameController(f.Ctrl);
    rude2->Free();
    EXPECT_FALSE(f.Ctrl->IsRegistered(rude2));
    // The push after the free reaches the probe that is left.
    f.Ctrl->SetColor(clRed);
    EXPECT_EQ(f.Probe->Value("Color"), clRed);

    // A freed controller is forgotten by its controls.
    f.Ctrl->Free();
    EXPECT_EQ(f.Probe->FrameController(), nullptr);

    // A freed settings store is forgotten by the controller, across owners too.
    auto ctrl2 = std::make_unique<TScFrameController>(nullptr);
    auto store = std::make_unique<TScRegIniFile>(nullptr);
    // Setting the store lets the controller hear when the store is freed, so RegIniFile turns
    // null.
    ctrl2->SetRegIniFile(store.get());
    EXPECT_EQ(ctrl2->RegIniFile(), store.get());
    store.reset();
    EXPECT_EQ(ctrl2->RegIniFile(), nullptr);

    // A store that outlives a controller it was attached to.
    auto store2 = std::make_unique<TScRegIniFile>(nullptr);
    ctrl2->SetRegIniFile(store2.get());
    ctrl2.reset();
    // The store is used after its controller is gone; this passes only if the store does not call
    // back into it.
    store2->SetPath("x.ini");
}

TEST(ScFrameController, LoadingPushesAfterEveryPropertyIsSet)
{
    Fixture f;
    // While loading, setters push nothing, and hot tracking leaves the stored sides alone.
    BeginLoading(f.Root.get());
    // Stored properties arrive in stream order; hot tracking must not widen the stored sides.
    ASSERT_TRUE(LoadProperty(f.Ctrl, "FrameSides", "[sdTop, sdBottom]"));
    ASSERT_TRUE(LoadProperty(f.Ctrl, "FrameHotTrack", "True"));
    ASSERT_TRUE(LoadProperty(f.Ctrl, "FrameStyle", "fsGroove"));
    ASSERT_TRUE(LoadProperty(f.Ctrl, "Color", "clInfoBk"));
    f.Probe->SetFrameController(f.Ctrl);
    // Anything sent at registration is dropped, so only the EndLoading push is compared.
    f.Probe->Log.clear();
    EndLoading(f.Root.get());
    // The sides keep the loaded pair though FrameHotTrack arrived after them.
    EXPECT_EQ(f.Ctrl->FrameSides(), SideBit(sdTop) | SideBit(sdBottom));
    EXPECT_FALSE(f.Ctrl->ComponentState() & csLoading);
    EXPECT_EQ(f.Probe->Log, kAllOrder);
    EXPECT_EQ(f.Probe->Value("FrameSides"), SideBit(sdTop) | SideBit(sdBottom));
    EXPECT_EQ(f.Probe->Value("FrameStyle"), fsGroove);
    // Hot tracking turned the frame visible, and the single push after loading carries it.
    EXPECT_EQ(f.Probe->Value("FrameVisible"), 1);
    EXPECT_EQ(f.Probe->Value("Color"), clInfoBk);
}

TEST(ScFrameController, PropertiesByName)
{
    Fixture f;
    // A fresh controller stores nothing but what differs from the defaults.
    EXPECT_TRUE(WriteComponentProperties(f.Ctrl).empty());
    f.Probe->SetFrameController(f.Ctrl);
    f.Probe->Log.clear();
    ASSERT_TRUE(SetPropText(f.Ctrl, "FrameHotStyle", "fsRaised"));
    ASSERT_TRUE(SetPropText(f.Ctrl, "FramingPreference", "fpCustomFraming"));
    ASSERT_TRUE(SetPropText(f.Ctrl, "ParentColor", "True"));
    // Setting by name goes through the same setters, each pushing its own kind.
    EXPECT_EQ(f.Probe->Log, (std::vector<std::string>{"FrameHotStyle", "FramingPreference", "ParentColor"}));
    EXPECT_EQ(GetEnumProp(f.Ctrl, "FrameHotStyle"), "fsRaised");
    EXPECT_EQ(GetSetProp(f.Ctrl, "FrameSides"), "[sdLeft,sdTop,sdRight,sdBottom]");
    // Colour is not stored while ParentColor is on.
    EXPECT_EQ(WriteComponentProperties(f.Ctrl),
              (std::vector<std::string>{"FrameHotStyle = fsRaised", "FramingPreference = fpCustomFraming",
                                        "ParentColor = True"}));
    // An unknown name returns false, while a name outside the property's list throws.
    EXPECT_FALSE(SetPropText(f.Ctrl, "NoSuchSetting", "1"));
    EXPECT_THROW(SetPropText(f.Ctrl, "FrameStyle", "fsFlatRounded"), EPropertyConvertError);

    TScRegIniFile store(nullptr);
    // A fresh store reports NeedsRefresh and writes no properties.
    EXPECT_TRUE(store.NeedsRefresh());
    EXPECT_EQ(GetEnumProp(&store, "PathType"), "ptIniFile");
    EXPECT_EQ(GetEnumProp(&store, "RegKey"), "hkeyCurrentUser");
    EXPECT_EQ(GetSetProp(&store, "RegAccess"), "[keyAllAccess]");
    EXPECT_TRUE(WriteComponentProperties(&store).empty());
    // The set text is parsed into RegAccessBit flags.
    ASSERT_TRUE(SetPropText(&store, "RegAccess", "[keyRead, keyWrite]"));
    EXPECT_EQ(store.RegAccess(), RegAccessBit(keyRead) | RegAccessBit(keyWrite));
    EXPECT_EQ(store.IniFile(), nullptr);
}

TEST(ScFrameController, AssignCopiesEverythingWithOnePush)
{
    Fixture f;
    TScFrameController source(nullptr);
    // SetFrameHotTrack also turns FrameVisible on, which the copy has to carry.
    source.SetFrameStyle(fsBump);
    source.SetFrameColor(clNavy);
    source.SetFrameHotTrack(true);
    source.SetParentColor(true);
    f.Probe->SetFrameController(f.Ctrl);
    f.Probe->Log.clear();
    // Assign copies every setting and then pushes once, not once per setting.
    f.Ctrl->Assign(&source);
    EXPECT_EQ(f.Ctrl->FrameStyle(), fsBump);
    EXPECT_TRUE(f.Ctrl->FrameVisible());
    EXPECT_TRUE(f.Ctrl->ParentColor());
    // One push of everything; with ParentColor on it leaves Color out.
    std::vector<std::string> expected = kAllOrder;
    // Index 1 of kAllOrder is "Color", which is skipped because ParentColor is on.
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(f.Probe->Log, expected);
    EXPECT_EQ(f.Probe->Value("FrameColor"), clNavy);

    TScRegIniFile other(nullptr);
    // Assign takes only another frame controller; other classes throw EConvertError.
    EXPECT_THROW(f.Ctrl->Assign(&other), EConvertError);
}

}  // namespace
