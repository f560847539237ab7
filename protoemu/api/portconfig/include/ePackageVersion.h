// The library's interface version and the version of the protocol package
// installed on the port, read from the package's version file when the host
// initialises the library.
#pragma once

#include <string>
#include <vector>

// Reads the version file again (the line after the first line naming
// "OvNProtocols"); without one, the interface version with three more zero
// components.
void LoadPackageVersion();
// The version text as read, and its dot-separated components.
std::string GetPackageVersionText();
std::vector<std::string> GetPackageVersionComponents();
// Components 0, 1, 2, 3 and 5; empty unless the version has seven.
std::string GetMajorVersion();
std::string GetMinorVersion();
std::string GetBranchNumber();
std::string GetBuildNumber();
std::string GetServicePack();
// The one-line element answered to clients that ask for the version.
std::string FormatVersionElement();
const char* GetInterfaceVersionString();
