// A client box in a patcher: its model, made with the box, reports every
// change to a recording view in order, sizes the box to its container, and
// lets go of the view when the patcher frees the box.
#include "../patcher/patcher_fixture.h"
#include "dataview_fixture.h"
#include "tyx/jbox.h"

using namespace dvtest;

namespace {

using Lines = std::vector<std::string>;

// The t_jbox must stay the first member, because the same pointer is used as a box and as a dvbox.
// The model identifies rows by pointer, and those pointers are the addresses of the ints in rows,
// so the rows live as long as the box.
struct dvbox {
    t_jbox b;
    object *model;
    int rows[3];
};

// row is one of the addresses given to jdataview_addrow, so reading it as an int gives that row's
// number: the third row of column "value" reads "value 30".
void *dvbox_getcelltext(dvbox *x, symbol *col, void *row, char *text, t_atom_long size)
{
    std::snprintf(text, static_cast<size_t>(size), "%s %d", col->s_name, *static_cast<int *>(row));
    return nullptr;
}

// The model asks its client first. This one passes the question back to the library with itself as
// the object to resize, which lets the box's own corner be taken into account.
t_atom_long dvbox_containersizechange(dvbox *x, double cw, double ch, double *w, double *h,
                                      t_atom_long asr, t_atom_long asb)
{
    return jdataview_containersizechange(reinterpret_cast<object *>(x), cw, ch, w, h, asr, asb);
}

// The box part has to be set up before the model gets the box as its client. Columns, rows and
// autosize flags follow, and jbox_ready comes last, once the box is complete.
void *dvbox_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<dvbox *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, 0, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    x->model = jdataview_new();
    jdataview_setclient(x->model, reinterpret_cast<object *>(x));
    jdataview_addcolumn(x->model, S("name"), nullptr, 0);
    jdataview_addcolumn(x->model, S("value"), nullptr, 0);
    for (int i = 0; i < 3; ++i) {
        x->rows[i] = 10 * (i + 1);
        jdataview_addrow(x->model, &x->rows[i]);
    }
    jdataview_setautosizeright(x->model, 1);
    jdataview_setautosizebottom(x->model, 1);
    jbox_ready(&x->b);
    return x;
}

// The model goes first, while the box it has as its client is still whole; only then is the box
// part taken down.
void dvbox_free(dvbox *x)
{
    object_free(x->model);
    jbox_free(&x->b);
}

// Registered under "box", the name space dvbox_new searches with the class name it is given.
// A_GIMME is what makes the constructor receive that symbol together with the argument list.
void dvbox_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("dvtestbox", TYX_METHOD(dvbox_new), TYX_METHOD(dvbox_free),
                              sizeof(dvbox), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, 0);
        class_addmethod(c, TYX_METHOD(dvbox_getcelltext), "getcelltext", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(dvbox_containersizechange), "containersizechange", A_CANT, 0);
        class_register(S("box"), c);
        return true;
    });
}

// Follows one box through its whole life: a view attached, a series of changes, a container resize
// and the freeing of the patcher. The log is emptied between stages, so each list covers its own
// stage only.
TEST_F(DataViewTest, AClientBoxsModelReportsEveryChangeInOrder)
{
    dvbox_class();
    t_jpatcher *p = patchertest::empty_patcher();
    ASSERT_NE(p, nullptr);
    auto *box = reinterpret_cast<dvbox *>(
        patchertest::box_from(p, "@tyxclass dvtestbox @patching_rect 10 20 100 50"));
    ASSERT_NE(box, nullptr);
    object *model = box->model;
    object *pv = new_pv();
    made.push_back(pv);
    jdataview_patchervis(model, pv);
    sched_dequeue();
    EXPECT_EQ(take_log(),
              (Lines{"A patchervis", "pv setcontainedcomponent A box", "A rowheightchanged",
                     "A fontnamechanged", "A fontsizechanged", "A canselectchanged", "A update",
                     "A keyfocuschanged", "A borderchanged", "A deferredinit"}));

    // The client's cells, through the model.
    char text[32];
    EXPECT_EQ(
        jdataview_getcelltext(model, S("value"), jdataview_id2row(model, 2), text, sizeof text), 0);
    EXPECT_STREQ(text, "value 30");

    object *name = jdataview_getnamedcolumn(model, S("name"));
    // Read now because the column is deleted before the comparison, and built at run time because
    // ids come from a counter and aren't fixed by this test.
    std::string nameid = std::to_string(jcolumn_getid(name));
    jdataview_addrow(model, &box->rows[0]); // held already: refused, still told
    jcolumn_setwidth(name, 120);
    jdataview_deleterow(model, &box->rows[1]);
    jdataview_redrawrow(model, &box->rows[0]);
    jdataview_selectcell(model, S("name"), &box->rows[2]);
    jdataview_setfontsize(model, 10);
    jdataview_deletecolumn(model, name);
    // Runs the queued work. The redraw was asked for before the cell was selected, yet its
    // cellschanged is logged last, since it waits for the queue.
    sched_dequeue();
    EXPECT_EQ(take_log(), (Lines{"A numrowschanged", "A columnwidthchanged name",
                                 "A numrowschanged", "A selectcell 1 " + nameid,
                                 "A fontsizechanged", "A columndeleted name", "A cellschanged"}));
    EXPECT_EQ(jdataview_getnumrows(model), 2);
    EXPECT_EQ(jdataview_getnumcolumns(model), 1);

    // The container grows: the box follows from its own corner.
    double w = 0, h = 0;
    // The corner is at 10, 20, so the box may take 400 - 10 = 390 by 300 - 20 = 280. The position
    // itself stays as it was.
    EXPECT_EQ(jdataview_containersize(model, 400, 300, &w, &h), 1);
    EXPECT_EQ(w, 390);
    EXPECT_EQ(h, 280);
    EXPECT_EQ(patchertest::rect_of(&box->b, "patching_rect"),
              (std::vector<double>{10, 20, 390, 280}));

    // The patcher frees the box, and the model with it: the view lets go.
    object_free(p);
    EXPECT_EQ(take_log(), (Lines{"A modelfreed"}));
    EXPECT_TRUE(tyxtest::rows().empty());
}

// Both flags are on, so a real box would be resized. An ordinary object and null still get the
// answer 1, and the two -1 values are left alone.
TEST_F(DataViewTest, AContainerSizeOnAnObjectThatIsNoBoxChangesNothing)
{
    double w = -1, h = -1;
    EXPECT_EQ(jdataview_containersizechange(cl, 100, 100, &w, &h, 1, 1), 1);
    EXPECT_EQ(jdataview_containersizechange(nullptr, 100, 100, &w, &h, 1, 1), 1);
    EXPECT_EQ(w + h, -2);
}

} // namespace
