// System libraries loaded by name: "lib<name>.so" along the system's library
// path. A name is one component, so it can only ever pick a system library.
#include <dlfcn.h>

#include <string>

#include "files/fileops/frameworks_internal.h"
#include "tyx/post.h"

extern "C" int16_t LoadFrameworkBundle(const char *name, void **bundle)
{
    if (!bundle) {
        debug_printf("%s", "%MoreAssertQ failure: bundlePtr != nil");
        return TYX_FRAMEWORK_ERR;
    }
    *bundle = nullptr;
    std::string base = name ? name : "";
    const std::string suffix = ".framework";
    if (base.size() > suffix.size() &&
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
        base.resize(base.size() - suffix.size());
    if (base.empty() || base.find('/') != std::string::npos)
        return TYX_FRAMEWORK_ERR;
    void *h = dlopen(("lib" + base + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return TYX_FRAMEWORK_ERR;
    *bundle = h;
    return 0;
}
