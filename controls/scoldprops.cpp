/*
 * Each reader consumes one stored value of its kind from the stream and discards it.
 */
#include "controls/scoldprops.h"

#include "platform/ui/filer.h"

void TScOldPropReader::ReadBoolean(TReader* Reader)
{
    (void)Reader->ReadBoolean();
}

void TScOldPropReader::ReadIdent(TReader* Reader)
{
    (void)Reader->ReadIdent();
}

void TScOldPropReader::ReadSet(TReader* Reader)
{
    (void)Reader->ReadSet();
}
