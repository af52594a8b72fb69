/*
 * Holds a settings-store description (path, path type, root key and access set) as published
 * properties. Every setter that changes a value raises FRefresh. Each name list gives the streamed
 * identifiers of an enumeration in declaration order, so index k names value k.
 */
#include "controls/scregini.h"

namespace {
// The order must match TScPathType, because EnumProp maps names to values by position.
const std::vector<std::string> kPathTypeNames = {"ptIniFile", "ptRegistry"};
const std::vector<std::string> kRegKeyNames = {"hkeyClassesRoot",     "hkeyCurrentUser",   "hkeyLocalMachine",
                                               "hkeyUsers",           "hkeyPerformanceData", "hkeyCurrentConfig",
                                               "hkeyDynData"};
const std::vector<std::string> kRegAccessNames = {"keyQueryValue", "keySetValue",  "keyCreateSubKey",
                                                  "keyEnumerateSubKeys", "keyNotify", "keyCreateLink",
                                                  "keyRead",       "keyWrite",     "keyExecute",
                                                  "keyAllAccess"};
}  // namespace

TScRegIniFile::TScRegIniFile(TComponent* AOwner) : TComponent(AOwner) {}

TScRegIniFile::~TScRegIniFile() = default;

void TScRegIniFile::SetPath(const std::string& Value)
{
    // Assigning the value already held returns early and leaves FRefresh as it was.
    if (Value == FPath) return;
    FPath = Value;
    // Nothing in this file clears the flag, so it stays set once raised.
    FRefresh = true;
}

void TScRegIniFile::SetPathType(TScPathType Value)
{
    if (Value == FPathType) return;
    FPathType = Value;
    FRefresh = true;
}

void TScRegIniFile::SetRegKey(TScRegKey Value)
{
    if (Value == FRegKey) return;
    FRegKey = Value;
    FRefresh = true;
}

void TScRegIniFile::SetRegAccess(TScRegAccess Value)
{
    if (Value == FRegAccess) return;
    FRegAccess = Value;
    FRefresh = true;
}

const TPropTable& TScRegIniFile::PublishedProperties() const
{
    // The table is built once, on the first call. It chains to TComponent's properties, and its
    // defaults match the field initialisers. The RegAccess default is the set holding only
    // keyAllAccess, bit 9, value 512.
    static const TPropTable table{
        &TComponent::PublishedProperties(),
        {
            StrProp("Path", &TScRegIniFile::Path, &TScRegIniFile::SetPath),
            EnumProp("PathType", "TScPathType", kPathTypeNames, &TScRegIniFile::PathType, &TScRegIniFile::SetPathType,
                     ptIniFile),
            EnumProp("RegKey", "TScRegKey", kRegKeyNames, &TScRegIniFile::RegKey, &TScRegIniFile::SetRegKey,
                     hkeyCurrentUser),
            SetProp("RegAccess", "TScRegAccess", kRegAccessNames, &TScRegIniFile::RegAccess,
                    &TScRegIniFile::SetRegAccess, RegAccessBit(keyAllAccess)),
        }};
    return table;
}
