// The drawing layer's interface functions reach plug-ins: the hand-over
// table holds the application's own address of each.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "handover/handover_table.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"

namespace {

using fn = void (*)(void);

TEST(Handover, TheTableHoldsTheDrawingFunctions)
{
    std::map<std::string, fn> table;
    for (const handover_group &g : handover_groups)
        for (int k = 0; k < g.count; k++)
            table[g.entries[k].name] = g.entries[k].fn;
    const std::pair<const char *, fn> expected[] = {
        {"jgraphics_matrix_multiply", reinterpret_cast<fn>(jgraphics_matrix_multiply)},
        {"jgraphics_image_surface_create", reinterpret_cast<fn>(jgraphics_image_surface_create)},
        {"jgraphics_surface_destroy", reinterpret_cast<fn>(jgraphics_surface_destroy)},
        {"jfont_create", reinterpret_cast<fn>(jfont_create)},
        {"jgraphics_create", reinterpret_cast<fn>(jgraphics_create)},
        {"jgraphics_restore", reinterpret_cast<fn>(jgraphics_restore)},
        {"jgraphics_round", reinterpret_cast<fn>(jgraphics_round)},
        {"jgraphics_pattern_create_radial", reinterpret_cast<fn>(jgraphics_pattern_create_radial)},
        {"jgraphics_set_source_rgba", reinterpret_cast<fn>(jgraphics_set_source_rgba)},
        {"atoms_to_jrgba", reinterpret_cast<fn>(atoms_to_jrgba)},
        {"jgraphics_attr_setrgb_alias", reinterpret_cast<fn>(jgraphics_attr_setrgb_alias)},
        {"jgraphics_arc_negative", reinterpret_cast<fn>(jgraphics_arc_negative)},
        {"jgraphics_stroke", reinterpret_cast<fn>(jgraphics_stroke)},
        {"jgraphics_line_draw_fast", reinterpret_cast<fn>(jgraphics_line_draw_fast)},
    };
    for (const auto &[name, address] : expected) {
        SCOPED_TRACE(name);
        ASSERT_EQ(table.count(name), 1u);
        EXPECT_EQ(table[name], address);
    }
}

} // namespace
