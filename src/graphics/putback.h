// The drawing layer's shut-down and the parts it puts back: each keeps its
// process-wide state in one record and puts it back as the process began
// with it. The global font scale is a constant; the symbols the layer makes
// stay, as symbols do.
#pragma once

// Puts the drawing layer back, after the patcher model and before the
// layers below it: the shared patterns (the checkerboard and its surface)
// are freed, the surface cache's table is freed (the surfaces are their
// holders'), the resampler's kernel tables are freed, the live-object
// counts start again from 0, the text engine's switches, faces and font
// tables, the drawing objects' class records, the current GL context record
// and the GL call table are put back, and so are the input services.
void graphics_shutdown();

void shared_putback();
void surface_putback();
void bitwrap_putback();
void live_putback();
// The text engine: the switches, the opened faces and the family names, the
// legacy font tables and the kept platform font name.
void text_putback();
void sketch_putback();
// The drawing front ends: the classes of qd and mgraphics, and their hooks
// into the patcher model.
void frontends_putback();
// The input services: the popup menus' listener and presenter, the fade
// proxies, the active-window lock, the caps-lock connection and sources, the
// display source and the links to boxes and views.
void input_putback();
