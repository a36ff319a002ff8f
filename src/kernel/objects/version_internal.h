// The version word's store. The start-up step that reads the application
// bundle's version sets it; the kernel only keeps it for whoever asks.
#pragma once

#include "tyx/version.h"

TYX_BEGIN_DECLS

void tyxversion_set(int16_t word);

TYX_END_DECLS
