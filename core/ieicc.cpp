#include "core/ieicc.h"

void TIEICC::Clear()
{
    ProfileData.clear();
    Description.clear();
    Copyright.clear();
    IsStandardRGB = false;
    ConversionDone = false;
}

void TIEICC::LoadFromBuffer(const void* data, int32_t length)
{
    Clear();
    const auto* p = static_cast<const uint8_t*>(data);
    if (p && length > 0) ProfileData.assign(p, p + length);
}

void TIEICC::Assign(const TIEICC& source)
{
    if (&source == this) return;
    Clear();
    ProfileData = source.ProfileData;
    Description = source.Description;
    Copyright = source.Copyright;
    IsStandardRGB = source.IsStandardRGB;
}

void TIEICC::LoadStandardRGB()
{
    Clear();
    IsStandardRGB = true;
}
