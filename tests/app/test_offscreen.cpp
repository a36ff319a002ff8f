// The offscreen GL library is opened by name at the first drawing call: the
// application is not linked with it (a launch that draws nothing never loads
// it), and a program built as the application is still draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app_support.h"
#include "graphics/gl/context_internal.h"
#include "graphics/gl/glcalls_internal.h"
#include "graphics/gl/nativeimage_internal.h"
#include "support/start.h"

TEST(OffscreenGl, TheApplicationIsNotLinkedWithTheRendererYetDrawsThroughIt)
{
    for (const std::string &line : command_lines("objdump -p '" TYX_TEST_RUNTIME "'"))
        for (const char *lib : {"libOSMesa", "libGLU", "libLLVM"})
            EXPECT_EQ(line.find(lib), std::string::npos) << line;

    setenv("GALLIUM_DRIVER", "softpipe", 1);
    tyx_test_start();
#if defined(__SANITIZE_ADDRESS__)
    // The library keeps a framebuffer record per size for the rest of the
    // process.
    __lsan::ScopedDisabler keep;
#endif
    t_sketch_native_image *target = sketch_native_image_new(6, 3);
    ASSERT_NE(target, nullptr);
    t_sketch_context_options o{SKETCH_CONTEXT_SOFTWARE, 0, 0};
    t_sketch_context *ctx = sketch_create_context(target, &o);
    ASSERT_NE(ctx, nullptr);
    const sketch_gl_calls &gl = sketch_gl();
    gl.ClearColor(0, 1, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Color4f(0, 0, 1, 1);
    gl.Rectf(-1, -1, 0, 1); // the left half
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(sketch_context_finish(ctx), 0);
    for (int y = 0; y < 3; y++) {
        const unsigned char *left = target->data + y * target->rowstride;
        const unsigned char *right = left + 5 * 4;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(left), 4),
                  std::string("\xff\0\0\xff", 4));
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(right), 4),
                  std::string("\0\xff\0\xff", 4));
    }
    sketch_destroy_context(ctx);
    sketch_native_image_free(target);
}
