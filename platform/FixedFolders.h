// The fixed Windows folders of an installation, spelled once. They are
// Windows paths on the data root (platform/Paths.h), matched without regard
// to case, so "C:\VORSEP\KALDU2000" and "c:\vorsep\kaldu2000" are one folder;
// a folder made from these names keeps the spelling given here.
#pragma once

namespace kaldu::platform {

// The system's own folder, made at start-up.
inline constexpr const char* kVorsepFolder = "c:\\vorsep";
// The built-in data folder: where the settings file "Kaldu.ini" lives and
// the data folder until the settings name another; made at start-up.
inline constexpr const char* kDataFolder = "C:\\VORSEP\\KALDU2000";
// Where the empty database templates are kept ("c:\windows\vorsep.mdb").
inline constexpr const char* kTemplateFolder = "c:\\windows";

}  // namespace kaldu::platform
