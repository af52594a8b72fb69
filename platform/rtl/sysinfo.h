// Questions to the system: processor cores, physical memory, processor features.
#pragma once

#include <string>

#include "platform/rtl/types.h"

// Physical processor cores counted from the sysfs tree below SysfsCpuDir (normally
// /sys/devices/system/cpu): distinct (package, core) pairs of the online processors.
// 0 when the tree gives no answer.
Integer CountPhysicalCores(const std::string& SysfsCpuDir);
// The physical cores of this machine: sysfs, else the hardware threads the C++ runtime
// reports, else 1.
Integer GetPhysicalCoreCount();

// Bytes of physical memory: the total, or (Available) what the system could hand out
// now. 0 when the system does not say.
Int64 GetPhysicalMemorySize(bool Available);

// True when the processor reports the MMX instructions (always false off x86).
bool CpuSupportsMMX();
