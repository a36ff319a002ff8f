// A patcher file read from the tests' data folder through the loader, for
// the accessor and query tests: five boxes with ports ("front" over
// "behind", a hidden one, one in the background, "end" also in
// presentation) and three cords (one bent far to the left, one hidden).
#pragma once

#include <cstdio>
#include <string>

#include "cords_fixture.h"
#include "files/loading/loader_internal.h"
#include "tyx/path.h"

namespace patchertest {

inline int16_t data_folder()
{
    int16_t path = 0;
    char name[TYX_PATH_CHARS] = "";
    path_frompathname(TYX_TEST_PATCHER_DATA, &path, name);
    return path;
}

inline t_jpatcher *load_data(const char *file)
{
    return static_cast<t_jpatcher *>(jpatcher_load(file, data_folder(), 0, nullptr));
}

// Numbers as text, as the tables compare them.
inline std::string text_of(std::initializer_list<double> v)
{
    std::string out;
    char buf[64];
    for (double d : v) {
        std::snprintf(buf, sizeof buf, "%s%.9g", out.empty() ? "" : " ", d);
        out += buf;
    }
    return out;
}

inline std::string text_of(const t_rect &r) { return text_of({r.x, r.y, r.width, r.height}); }
inline std::string text_of(const t_jrgba &c) { return text_of({c.red, c.green, c.blue, c.alpha}); }

inline std::string id_of(void *box)
{
    t_jbox *b = jpatcher_asbox(box);
    return b ? b->b_id->s_name : (box ? "?" : "null");
}

class ArrangedTest : public CordTest {
protected:
    void SetUp() override
    {
        CordTest::SetUp();
        arranged = load_data("arranged.tyxpat");
        ASSERT_NE(arranged, nullptr);
        for (const char *id : {"obj-1", "obj-2", "obj-3", "obj-4", "obj-5"})
            boxes.push_back(jpatcher_getboxfromid(arranged, S(id)));
        for (t_jbox *b : boxes)
            ASSERT_NE(b, nullptr);
        console_takerows();
    }
    void TearDown() override
    {
        object_free(arranged);
        CordTest::TearDown();
    }
    t_jbox *box(int n) { return boxes[static_cast<size_t>(n - 1)]; }
    // The cord from box a to box b.
    t_jpatchline *line(int a, t_atom_long outlet, int b, t_atom_long inlet)
    {
        return jpatcher_getpatchline(arranged, box(a), outlet, box(b), inlet);
    }
    t_jpatcher *arranged = nullptr;
    std::vector<t_jbox *> boxes;
};

} // namespace patchertest
