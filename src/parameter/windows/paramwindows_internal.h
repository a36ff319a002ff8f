// The parameter windows' steps of the start-up and shut-down chains
// (app/startup.cpp): the start-up registers their classes' set-ups into the
// patcher model before its classes are made; the shut-down, once every
// patcher (and so every window and device window) has gone, puts their
// records and those set-ups back.
#pragma once

namespace tyx::parameter {

void paramwindows_init();
void paramwindows_shutdown();

} // namespace tyx::parameter
