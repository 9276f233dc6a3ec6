// What an installation of the system has on disk before it first starts:
// the system drive's folder under the data root and the empty database
// templates in "c:\windows". Every command that starts the application
// object, and `kaldu init`, make sure of it first.
#pragma once

#include <string>
#include <vector>

namespace kaldu::app {

// Makes what is missing; returns the Windows paths of the templates built.
std::vector<std::string> PreparaInstallazione();

}  // namespace kaldu::app
