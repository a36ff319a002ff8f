// Where the running application lives. The executable sits in a bundle:
//   <folder>/TyxRuntime.app/Contents/Linux/TyxRuntime
//   <folder>/TyxRuntime.app/Contents/Frameworks/TyxAPI.framework/libTyxAPI.so.1
// and everything is found from the executable's own path (/proc/self/exe),
// never from argv[0] or the working folder.
#pragma once

#include <string>

// The real path of the running executable; empty when it cannot be read.
std::string platform_executable_path();

// The bundle's Contents folder of an executable path: the parent of the
// executable's folder when that parent is named "Contents"; else empty.
std::string platform_contents_of(const std::string &executable);

// The running application's Contents folder, or empty when the executable does
// not sit in a bundle (a test program, say).
std::string platform_app_contents();

// The application bundle's private Frameworks folder, or empty without a bundle.
std::string platform_app_frameworks();
