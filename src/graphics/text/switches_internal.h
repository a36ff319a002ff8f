// The native-text switches: whether text is measured and drawn by the
// system's own engine, whether into images with an alpha channel too, and
// the largest dark text drawn with font smoothing. Plain values read and
// written on the main thread; the preferences set them.
#pragma once

#include <cstdint>

namespace tyx::graphics::text {

bool native_text();
void set_native_text(bool on);
bool native_text_to_transparent_images();
void set_native_text_to_transparent_images(bool on);
float max_char_height_for_smoothing();
void set_max_char_height_for_smoothing(float height);

// A number that changes whenever text of one font name, face and size may
// measure otherwise than before: the engine switched, the default or
// fallback family changed, or the system started again. Measures kept by
// the layers above are good only while it stays.
uint32_t text_generation();
void text_changed();

void switches_putback();

} // namespace tyx::graphics::text

// The same switches for the preferences: any value but 0 turns one on.
extern "C" {
int jgraphics_getnativetextrendering(void);
void jgraphics_setnativetextrendering(int on);
int jgraphics_getnativetextrenderingtotransparentimages(void);
void jgraphics_setnativetextrenderingtotransparentimages(int on);
double jgraphics_getmaxcharheightforsubpixelantialiasing(void);
void jgraphics_setmaxcharheightforsubpixelantialiasing(float height);
}
