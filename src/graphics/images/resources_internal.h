// Bundle resources by the bundle's folder: what the interface functions do
// once the bundle's handle has given its folder.
#pragma once

#include <string>

#include "tyx/atoms.h"
#include "tyx/jsurface.h"
#include "tyx/jsvg.h"
#include "tyx/symbols.h"

// The bundle folder (the folder holding "Contents") of a handle a bundle's
// "main" was given; empty when it runs through no bundle.
std::string resource_bundle_folder(const void *bundle);
// Reads the resource as jgraphics_get_resource_data does; false when
// nothing was found (the out-pointers then untouched).
bool resource_read(const std::string &folder, const char *name, long next, const atom *exts,
                   void **data, unsigned long *size);
t_jsurface *resource_image(const std::string &folder, const char *name);
t_jsvg *resource_svg(const std::string &folder, const char *name);
