// Readers for properties that older versions of the styled controls stored and the
// current ones no longer have: a control declares them by name in DefineProperties, so
// old form streams still load; the value is read and dropped.
#pragma once

class TReader;

class TScOldPropReader {
public:
    static void ReadBoolean(TReader* Reader);
    // An enumeration value, stored as an identifier.
    static void ReadIdent(TReader* Reader);
    static void ReadSet(TReader* Reader);
};
