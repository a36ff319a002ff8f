// The loader's shut-down, loader_shutdown, and the parts it puts back in
// turn: each keeps its process-wide state in one record and puts it back as
// the process began with it. Plug-in bundles stay loaded for the process;
// their classes go with the kernel's, and a bundle asked for again after a
// restart runs its "main" again.
#pragma once

// Puts loading back, after the dialogs and before the file layer.
void loader_shutdown();

void prototypes_putback();
void loaderjson_putback();
void bundleload_putback();
void classload_putback();
void loader_putback();
void onecopy_putback();
void xpcollload_putback();
void loaderhooks_putback();
