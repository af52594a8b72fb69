// The settings-store component: names a registry key or an INI file that a frame
// controller can refer to. Nothing opens the store; it holds its description, a flag
// that the description changed, and the store objects when something made them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/inifiles.h"
#include "platform/ui/component.h"

enum TScPathType : uint8_t { ptIniFile, ptRegistry };
enum TScRegKey : uint8_t {
    hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers, hkeyPerformanceData, hkeyCurrentConfig,
    hkeyDynData
};
enum TScRegAccessKey : uint8_t {
    keyQueryValue, keySetValue, keyCreateSubKey, keyEnumerateSubKeys, keyNotify, keyCreateLink, keyRead, keyWrite,
    keyExecute, keyAllAccess
};
// A set of TScRegAccessKey: bit k for element k.
using TScRegAccess = uint16_t;
constexpr TScRegAccess RegAccessBit(TScRegAccessKey k) { return static_cast<TScRegAccess>(1u << k); }

class TScRegIniFile : public TComponent {
public:
    explicit TScRegIniFile(TComponent* AOwner);
    ~TScRegIniFile() override;

    const std::string& Path() const { return FPath; }
    virtual void SetPath(const std::string& Value);
    TScPathType PathType() const { return FPathType; }
    virtual void SetPathType(TScPathType Value);
    TScRegKey RegKey() const { return FRegKey; }
    virtual void SetRegKey(TScRegKey Value);
    TScRegAccess RegAccess() const { return FRegAccess; }
    virtual void SetRegAccess(TScRegAccess Value);

    // Set at creation and whenever the description changes.
    bool NeedsRefresh() const { return FRefresh; }
    // The INI-file object, when one was made (nothing in the program makes one).
    TIniFile* IniFile() const { return FIniFile.get(); }

    const TPropTable& PublishedProperties() const override;

private:
    std::string FPath;
    TScPathType FPathType = ptIniFile;
    TScRegKey FRegKey = hkeyCurrentUser;
    TScRegAccess FRegAccess = RegAccessBit(keyAllAccess);
    bool FRefresh = true;
    std::unique_ptr<TIniFile> FIniFile;
};
