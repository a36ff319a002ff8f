// Shared between the registry and the sniffers.
#pragma once

#include <string>

#include "tyx/fileformat.h"

namespace tyx::files {

bool fileformat_ready();
void sniffers_installbuiltins();
// The file `name` in folder `path`, as the file system spells it.
bool fileformat_childposix(const char *name, int16_t path, std::string &posix);

} // namespace tyx::files
