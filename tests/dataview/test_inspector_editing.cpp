// Editing through the inspector: a drag in a value cell is one undo step
// "attrchange" with "editactive" on the box during it, a patcher's attribute
// changes inside "patcherattrchange", the tool menu's enabled items and its
// value actions (Revert Value over one object and not over two), freezing,
// instance attributes added, renamed and removed, the tool dot's colours,
// pasting an attribute as one "pasteattr" step, and a value the attribute
// refuses leaving the object's own value shown.
#include "inspector_fixture.h"
#include "kernel/attributes/attr_internal.h"
#include "shell/defaults/defaults_internal.h"
#include "tyx/jgraphics.h"
#include "tyx/registry.h"
#include "tyx/jsurface.h"

using namespace dvtest;

namespace {

using Items = std::vector<std::string>;

// Changes attributes through the inspector's cell methods, its tool menu and its table cells, then
// reads the outcome from the inspected object, from the rows and from the patcher's undo
// controller. A value change has three parts, begin, set and end; set_value() sends them itself,
// and the drag test brings them about with mouse events on a cell's label. tool_menu() and tool()
// both count menu items from 0, so an item's index means the same in each. With "@boxtarget 1" a
// box's change becomes an undo step; without it the attribute is set directly and no step is left.
double level_of(t_jbox *b) { return object_attr_getfloat(b, gensym("level")); }

// Step names are compared through the same lookup the controller's names come from, so the tests
// hold whatever the wording is.
std::string localized(const char *key) { return jpatchercontroller_localized(gensym(key)); }

// The tool menu of a row: its items, each with "(off)" when disabled.
Items tool_menu(t_jinspector *x, t_attreditor *r)
{
    atom items[16];
    // Goes in as the room in items and comes back as the number of items filled in.
    t_atom_long n = 16;
    char *enabled = nullptr;
    object_method(x, gensym("getcellmenu"), gensym("tool"), r, &n, items, &enabled);
    Items out;
    // Without an array of flags every item counts as disabled.
    for (t_atom_long i = 0; i < n; ++i)
        out.push_back(std::string(atom_getsym(items + i)->s_name) +
                      (enabled && enabled[i] ? "" : " (off)"));
    // The flags are allocated by the call and belong to the caller, who frees them.
    if (enabled)
        sysmem_freeptr(enabled);
    return out;
}

// Chooses an item of the tool menu by its index: 0 reverts, 2 sets the frozen value, 3 sets the
// named default, 5 freezes and 6 unfreezes. It sends the choice without looking at the enabled
// flags, so a test can also send an item that the menu shows as off.
void tool(t_jinspector *x, t_attreditor *r, t_atom_long item)
{
    atom a;
    atom_setlong(&a, item);
    object_method(x, gensym("tool_setvalue"), gensym("tool"), r,
                  reinterpret_cast<void *>(intptr_t(1)), &a);
}

// Makes one whole change with a single atom. The set must lie between begin and end, because these
// open and close the change. The count 1 travels as a pointer, like the other arguments of the
// message.
void set_value(t_jinspector *x, t_attreditor *r, atom v)
{
    object_method(x, gensym("value_beginchange"), gensym("value"), r);
    object_method(x, gensym("value_setvalue"), gensym("value"), r,
                  reinterpret_cast<void *>(intptr_t(1)), &v);
    object_method(x, gensym("value_endchange"), gensym("value"), r);
}

TEST_F(InspectorTest, ASliderDragInAValueCellIsOneAttrchangeStepWithEditactiveDuringIt)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob}, "@boxtarget 1");
    ASSERT_NE(x, nullptr);
    DataViewComponent *c = table(x);
    ASSERT_NE(c, nullptr);
    object_method(x, gensym("selectcategory"), gensym("Special"));
    // Runs what choosing the category has queued, so the rows read below are those of "Special".
    sched_dequeue();
    int rowpos = static_cast<int>(jdataview_row2id(x->dv, row(x, "level")));
    (void)rowpos;
    std::vector<std::string> names;
    int at = -1;
    // The array ends with a null pointer and is the caller's to free. Its index is the row's place
    // in the table, which getCellComponent wants, and not the row's id.
    void **rows = jdataview_getallrows(x->dv);
    for (int i = 0; rows && rows[i]; ++i)
        if (rows[i] == row(x, "level"))
            at = i;
    sysmem_freeptr(rows);
    ASSERT_GE(at, 0);
    object *value = jdataview_getnamedcolumn(x->dv, gensym("value"));
    auto *cell = dynamic_cast<tyx::dataview::LabelCustomComponent *>(
        c->getCellComponent(at, static_cast<int>(jcolumn_getid(value))));
    ASSERT_NE(cell, nullptr) << "a float attribute is a draggable label";
    tyx::dataview::BoxyLabel &l = cell->getLabel();
    EXPECT_EQ(jpatchercontroller_canundo(controller()), 0);
    // The drag goes up from y = 5 to 0, -5 and -10. Upward means a smaller y and raises the value.
    const juce::Point<int> down(5, 5);
    l.mouseDown(mouse_at(&l, down, down));
    l.mouseDrag(mouse_at(&l, {5, 0}, down));
    // The flag has to be read between the drag and the release, since the release clears it.
    EXPECT_EQ(a->b_editactive, 1) << "during the drag";
    l.mouseDrag(mouse_at(&l, {5, -5}, down));
    l.mouseDrag(mouse_at(&l, {5, -10}, down));
    l.mouseUp(mouse_at(&l, {5, -10}, down));
    EXPECT_EQ(a->b_editactive, 0) << "after it";
    EXPECT_GT(level_of(a), 0.5);
    // Three drag events made a single step, because the change stays open from the first of them
    // to the release.
    ASSERT_EQ(jpatchercontroller_canundo(controller()), 1);
    EXPECT_EQ(std::string(jpatchercontroller_topundoname(controller())), localized("attrchange"));
    jpatchercontroller_undo(controller());
    EXPECT_DOUBLE_EQ(level_of(a), 0.5) << "one undo puts the value before the drag back";
    EXPECT_EQ(jpatchercontroller_canundo(controller()), 0) << "the drag was one step";
    jpatchercontroller_redo(controller());
    EXPECT_GT(level_of(a), 0.5);
}

TEST_F(InspectorTest, APatchersAttributeChangesThroughItsControllerInOnePatcherattrchange)
{
    t_jinspector *x = inspector({&p->ob});
    ASSERT_NE(x, nullptr);
    // Either attribute will do; the second is a fallback for when "gridsize" has no row.
    t_attreditor *r = row(x, "gridsize");
    if (!r)
        r = row(x, "locked_bgcolor");
    ASSERT_NE(r, nullptr) << "a settable patcher attribute";
    t_atom_long n = 0;
    atom *before = nullptr;
    object_attr_getvalueof(p, r->name, &n, &before);
    // The values are copied so that the array from the call can be freed at once and the copy
    // changed in place.
    std::vector<atom> v(before, before + n);
    sysmem_freeptr(before);
    // Half the value plus 0.25 differs from the old value unless that was 0.5, and keeps a number
    // from 0 to 1 in that range: 1 becomes 0.75. This suits a colour as well as a size.
    for (atom &e : v)
        atom_setfloat(&e, atom_getfloat(&e) / 2 + 0.25);
    // Here the three parts are called as plain functions instead of being sent as messages.
    jinspector_value_beginchange(x, gensym("value"), r);
    jinspector_value_setvalue(x, gensym("value"), r, static_cast<t_atom_long>(v.size()), v.data());
    jinspector_value_endchange(x, gensym("value"), r);
    ASSERT_EQ(jpatchercontroller_canundo(controller()), 1);
    EXPECT_EQ(std::string(jpatchercontroller_topundoname(controller())),
              localized("patcherattrchange"));
    jpatchercontroller_undo(controller());
    EXPECT_EQ(jpatchercontroller_canundo(controller()), 0);
    atom *after = nullptr;
    t_atom_long m = 0;
    object_attr_getvalueof(p, r->name, &m, &after);
    ASSERT_EQ(m, static_cast<t_atom_long>(v.size()));
    // After the undo the first number must no longer be the one that was set.
    EXPECT_NE(atom_getfloat(after), atom_getfloat(v.data()));
    sysmem_freeptr(after);
    // Ending a change that was not begun returns 0 and is harmless.
    EXPECT_EQ(jinspector_value_endchange(x, gensym("value"), r), 0) << "no change is open";
}

TEST_F(InspectorTest, RevertValueRestoresTheStartingValueOfOneObjectAndStaysOffForTwo)
{
    t_jbox *a = box("insptest", "@alpha 3");
    t_jbox *b = box("insptest", "@alpha 3");
    // Both inspectors list the first box, one alone and one together with the second box. They
    // differ in the saved starting value, which exists only for a single object.
    t_jinspector *one = inspector({&a->b_ob});
    t_jinspector *two = inspector({&a->b_ob, &b->b_ob});
    ASSERT_TRUE(one && two);
    t_attreditor *r1 = row(one, "alpha"), *r2 = row(two, "alpha");
    EXPECT_EQ(tool_menu(one, r1)[0], "Revert Value (off)") << "unchanged";
    atom v;
    atom_setlong(&v, 11);
    set_value(one, r1, v);
    EXPECT_EQ(object_attr_getlong(a, gensym("alpha")), 11);
    Items menu = tool_menu(one, r1);
    ASSERT_EQ(menu.size(), 7u);
    // Only the revert item is on: the value differs from the starting 3, while this attribute has
    // no default, frozen or named value to go to.
    EXPECT_EQ(menu, (Items{"Revert Value", "Set to Default Value (off)",
                           "Set to Frozen Value (off)", "Set to Named Default Value (off)",
                           "- (off)", "Freeze Attribute (off)", "Unfreeze Attribute (off)"}));
    set_value(two, r2, v);
    EXPECT_EQ(object_attr_getlong(b, gensym("alpha")), 11) << "set on every listed object";
    EXPECT_EQ(tool_menu(two, r2)[0], "Revert Value (off)") << "two objects save no value";
    // The item is sent although it is off, and the second box keeps its 11.
    tool(two, r2, 0);
    EXPECT_EQ(object_attr_getlong(b, gensym("alpha")), 11);
    // The first box goes back to 3, the value it had when the inspector was made. The second box
    // is not listed in this inspector and stays at 11.
    tool(one, r1, 0);
    EXPECT_EQ(object_attr_getlong(a, gensym("alpha")), 3);
    EXPECT_EQ(object_attr_getlong(b, gensym("alpha")), 11);

    // A menu buffer of two holds two items.
    atom small[2];
    // The room given is smaller than the seven items of the menu, so the count comes back as 2 and
    // nothing is written past the buffer.
    t_atom_long n = 2;
    char *enabled = nullptr;
    object_method(one, gensym("getcellmenu"), gensym("tool"), r1, &n, small, &enabled);
    EXPECT_EQ(n, 2);
    sysmem_freeptr(enabled);
}

TEST_F(InspectorTest, FreezingAndTheFrozenValueComeFromTheToolMenu)
{
    t_jbox *a = box("insptest", "@frost 2");
    t_jinspector *x = inspector({&a->b_ob}, "@objtype 1");
    ASSERT_NE(x, nullptr);
    t_attreditor *r = row(x, "frost");
    EXPECT_EQ(tool_menu(x, r)[5], "Freeze Attribute");
    // Freezes the value the attribute has now, which is 2.
    tool(x, r, 5);
    EXPECT_EQ(object_attr_frozen(a, gensym("frost")), 1);
    // Set outside the inspector, so that the value differs from the frozen 2 and the menu item
    // comes on.
    object_attr_setlong(a, gensym("frost"), 6);
    EXPECT_EQ(tool_menu(x, r)[2], "Set to Frozen Value");
    tool(x, r, 2);
    EXPECT_EQ(object_attr_getlong(a, gensym("frost")), 2);
    // With the value equal to the frozen one there is nothing to set, so the item is off again.
    EXPECT_EQ(tool_menu(x, r)[2], "Set to Frozen Value (off)");
    tool(x, r, 6);
    EXPECT_EQ(object_attr_frozen(a, gensym("frost")), 0);
    tool(x, r, 4); // the separator, and unknown items, do nothing
    tool(x, r, 99);
    EXPECT_EQ(object_attr_getlong(a, gensym("frost")), 2);
}

TEST_F(InspectorTest, InstanceAttributesAreNumberedRenamedWithTheirValueAndRemoved)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    // Each new attribute takes the next number, so two calls give the names ending in 1 and 2.
    jinspector_tool_addinstance(x);
    jinspector_tool_addinstance(x);
    ASSERT_NE(row(x, "untitled_attr_1"), nullptr);
    ASSERT_NE(row(x, "untitled_attr_2"), nullptr);
    EXPECT_EQ(object_attr_instanceattr(a, gensym("untitled_attr_2")), 1);
    t_atom_long kind = 0, options = 0;
    object_method(x, gensym("name_rowcomponent"), gensym("name"), row(x, "untitled_attr_1"), &kind,
                  &options);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(options, 1);

    atom v;
    atom_setlong(&v, 42);
    // Given a value before the renaming, to show that the value is carried over to the new name.
    object_attr_setvalueof(a, gensym("untitled_attr_1"), 1, &v);
    t_attreditor *r = row(x, "untitled_attr_1");
    atom to;
    atom_setsym(&to, gensym("speed"));
    object_method(x, gensym("name_setvalue"), gensym("name"), r,
                  reinterpret_cast<void *>(intptr_t(1)), &to);
    EXPECT_EQ(row(x, "untitled_attr_1"), nullptr);
    // The same row object answers to the new name, so a pointer to the row stays good through a
    // renaming.
    EXPECT_EQ(row(x, "speed"), r) << "the row moved to its new name";
    EXPECT_EQ(object_attr_get(a, gensym("untitled_attr_1")), nullptr);
    EXPECT_EQ(object_attr_getlong(a, gensym("speed")), 42) << "the value kept";
    EXPECT_EQ(object_attr_instanceattr(a, gensym("speed")), 1);
    // The second renamed too, and an empty or the same name does nothing.
    object_method(x, gensym("name_setvalue"), gensym("name"), row(x, "untitled_attr_2"),
                  reinterpret_cast<void *>(intptr_t(0)), &to);
    atom same;
    atom_setsym(&same, gensym("untitled_attr_2"));
    object_method(x, gensym("name_setvalue"), gensym("name"), row(x, "untitled_attr_2"),
                  reinterpret_cast<void *>(intptr_t(1)), &same);
    // Neither call renamed the row. A count of 0 means that no name was given, whatever the atom
    // holds, and the attribute's own name is no change.
    ASSERT_NE(row(x, "untitled_attr_2"), nullptr);
    atom_setsym(&to, gensym("depth"));
    object_method(x, gensym("name_setvalue"), gensym("name"), row(x, "untitled_attr_2"),
                  reinterpret_cast<void *>(intptr_t(1)), &to);
    EXPECT_NE(row(x, "depth"), nullptr);

    // Counted before both removals. The class attribute is refused and the instance attribute
    // goes, so exactly one row is missing afterwards.
    t_atom_long before = jdataview_getnumrows(x->dv);
    jinspector_tool_removeinstance(x, gensym("tool"), row(x, "alpha"));
    EXPECT_NE(row(x, "alpha"), nullptr) << "a class attribute is not removed";
    jinspector_tool_removeinstance(x, gensym("tool"), row(x, "speed"));
    EXPECT_EQ(row(x, "speed"), nullptr);
    EXPECT_EQ(object_attr_get(a, gensym("speed")), nullptr);
    EXPECT_EQ(jdataview_getnumrows(x->dv), before - 1);
}

TEST_F(InspectorTest, TheToolDotIsGreyBlueOrYellowGreenByWhatTheUserMaySet)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    auto *pv = static_cast<owning_pv *>(object_alloc(owning_pv_class()));
    inspviews.push_back(&pv->ob);
    // Paints one tool cell into a small surface of its own and returns the colour at a point of
    // the dot. It holds x by reference, so it paints for whichever inspector x points to at the
    // time of the call.
    auto dot = [&](const char *name) {
        t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 21, 21);
        t_jgraphics *g = jgraphics_create(s);
        // The view lends this context only for the painting. It is taken back before the context
        // is destroyed, so the view keeps no dangling pointer.
        pv->lent = g;
        using paint_fn =
            void (*)(object *, object *, symbol *, void *, double, double, t_atom_long);
        // The method is fetched and called through its real signature, so that 21 and 18 are
        // passed as doubles and not as pointers.
        method m = zgetfn(&x->b.b_ob, gensym("tool_paint"));
        reinterpret_cast<paint_fn>(m)(&x->b.b_ob, &pv->ob, gensym("tool"), row(x, name), 21, 18, 0);
        pv->lent = nullptr;
        jgraphics_destroy(g);
        t_jrgba c = {0, 0, 0, 0};
        // Beside the badge's text, inside the dot.
        jgraphics_image_surface_get_pixel(s, 15, 11, &c);
        jgraphics_surface_destroy(s);
        return c;
    };
    t_jrgba blue = dot("alpha");
    EXPECT_NEAR(blue.red, 100 / 255.0, 0.02);
    EXPECT_NEAR(blue.blue, 1.0, 0.02);
    // Zero is the value of the named default, so the dot changes from blue to yellow green.
    object_attr_setlong(a, gensym("named"), 0);
    // Asked first, so a default that was not registered is reported as such and not as a wrong
    // colour.
    if (defaults_comparevalue(a, gensym("named"))) {
        t_jrgba yg = dot("named");
        EXPECT_NEAR(yg.red, 147 / 255.0, 0.02) << "the named default's value";
        EXPECT_NEAR(yg.blue, 64 / 255.0, 0.02);
    } else {
        ADD_FAILURE() << "the named default of \"named\" was not registered";
    }
    // A value off its named default: blue again, and the menu item brings
    // the named default back.
    object_attr_setlong(a, gensym("named"), 5);
    EXPECT_NEAR(dot("named").blue, 1.0, 0.02);
    EXPECT_EQ(tool_menu(x, row(x, "named"))[3], "Set to Named Default Value");
    tool(x, row(x, "named"), 3);
    EXPECT_EQ(object_attr_getlong(a, gensym("named")), 0);
    // An attribute the user may not set: "dv" of the inspector itself.
    t_jinspector *self = inspector({&x->b.b_ob});
    ASSERT_NE(self, nullptr);
    ASSERT_NE(row(self, "dv"), nullptr);
    // Swaps the inspector that dot() sees, then puts the old one back.
    t_jinspector *was = x;
    x = self;
    t_jrgba g = dot("dv");
    x = was;
    // Equal red and blue parts, where the other two dots have unequal ones.
    EXPECT_NEAR(g.red, 150 / 255.0, 0.02);
    EXPECT_NEAR(g.blue, 150 / 255.0, 0.02);
}

TEST_F(InspectorTest, PastingAnAttributeOntoBoxesIsOnePasteattrStep)
{
    t_jbox *a = box("insptest", "@alpha 1");
    t_jbox *b = box("insptest", "@alpha 2");
    t_jinspector *x = inspector({&a->b_ob, &b->b_ob}, "@boxtarget 1");
    ASSERT_NE(x, nullptr);
    // Holds two attributes, of which only the one named in the next call may reach the boxes.
    dictionary *d = dictionary_sprintf("@alpha 9 @level 0.25");
    objectlist_apply(x->inspectees, gensym("alpha"), d);
    object_free(d);
    EXPECT_EQ(object_attr_getlong(a, gensym("alpha")), 9);
    EXPECT_EQ(object_attr_getlong(b, gensym("alpha")), 9);
    EXPECT_DOUBLE_EQ(level_of(a), 0.5) << "only the named attribute";
    // Two boxes were changed, yet there is one step to undo.
    ASSERT_EQ(jpatchercontroller_canundo(controller()), 1);
    EXPECT_EQ(std::string(jpatchercontroller_topundoname(controller())), localized("pasteattr"));
    jpatchercontroller_undo(controller());
    // The undo gives each box its own earlier value, 1 and 2, and not a common one.
    EXPECT_EQ(object_attr_getlong(a, gensym("alpha")), 1);
    EXPECT_EQ(object_attr_getlong(b, gensym("alpha")), 2);
    EXPECT_EQ(jpatchercontroller_canundo(controller()), 0);
}

TEST_F(InspectorTest, AValueTheAttributeRefusesLeavesTheObjectsOwnValueShown)
{
    t_jbox *a = box("insptest", "@alpha 5");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    t_attreditor *r = row(x, "patching_rect");
    ASSERT_NE(r, nullptr);
    // Taken before the attempt, as the text the cell must show again after a word is offered for a
    // rectangle.
    std::string before = cell_text(x, "value", r);
    set_value(x, r, sym_atom("nonsense"));
    EXPECT_EQ(cell_text(x, "value", r), before);
    // An attribute gone from the object is skipped for it.
    t_jbox *b = box("insptest");
    t_jinspector *two = inspector({&a->b_ob, &b->b_ob});
    ASSERT_NE(two, nullptr);
    jinspector_tool_addinstance(two);
    t_attreditor *inst = row(two, "untitled_attr_1");
    ASSERT_NE(inst, nullptr);
    // Removed from the second box behind the inspector's back, while the row over both boxes is
    // still there.
    object_deleteattr(b, gensym("untitled_attr_1"));
    atom v;
    atom_setlong(&v, 7);
    set_value(two, inst, v);
    EXPECT_EQ(object_attr_getlong(a, gensym("untitled_attr_1")), 7);
    // Setting the value must not create the attribute again on the box that lost it.
    EXPECT_EQ(object_attr_get(b, gensym("untitled_attr_1")), nullptr);
}

} // namespace

namespace {

// One list for all listeners, which have no fields of their own. It outlives a single test, so a
// test clears it before listening.
std::vector<std::string> &heard_changes()
{
    static std::vector<std::string> h;
    return h;
}

// Notes the attribute's name for "inspectorchange" only. The data is read as a symbol just for
// that message, since other notifications may carry something else or nothing.
void *listener_notify(object *, symbol *, symbol *msg, void *, void *data)
{
    if (msg == gensym("inspectorchange"))
        heard_changes().push_back(static_cast<symbol *>(data)->s_name);
    return nullptr;
}

mclass *listener_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        // The instance is a bare object with no added fields, which is why what it hears goes to
        // the shared list.
        mclass *c = class_new("insplistener", nullptr, nullptr, sizeof(object), nullptr, 0);
        class_addmethod(c, TYX_METHOD(listener_notify), "notify", A_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    });
}

TEST_F(InspectorTest, ADirectSetTellsTheNotifyTargetsClientsAndGetselectedAnswersTheRow)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    auto *target = static_cast<object *>(object_alloc(listener_class()));
    auto *client = static_cast<object *>(object_alloc(listener_class()));
    made.push_back(client);
    made.push_back(target);
    // The client listens to the target, and the target is what the inspector is given below. A
    // change must therefore pass from the inspector through the target to the client.
    object_attach_byptr_register(client, target, gensym("nobox"));
    x->notifytarget = target;
    heard_changes().clear();
    atom v;
    atom_setlong(&v, 4);
    set_value(x, row(x, "alpha"), v);
    EXPECT_EQ(object_attr_getlong(a, gensym("alpha")), 4);
    // The begin, set and end of one change are heard as a single notification.
    EXPECT_EQ(heard_changes(), (std::vector<std::string>{"alpha"}));
    EXPECT_EQ(jpatchercontroller_canundo(controller()), 0) << "set directly";
    // The listener is detached and the inspector's pointer cleared, so later changes no longer
    // reach these two objects.
    object_detach_byptr(client, target);
    x->notifytarget = nullptr;

    t_attreditor *selected = nullptr;
    // With nothing selected the answer is -1, and 0 once there is a row to give back.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(x, gensym("getselected"), &selected)), -1);
    DataViewComponent *c = table(x);
    ASSERT_NE(c, nullptr);
    jdataview_selectcell(x->dv, gensym("value"), row(x, "level"));
    // Lets the selection made through the model take effect before the inspector is asked for it.
    pump();
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(x, gensym("getselected"), &selected)), 0);
    EXPECT_EQ(selected, row(x, "level"));
}

} // namespace
