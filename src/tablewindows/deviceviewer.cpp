// The MIDI Setup window's viewer, box class "deviceviewer": the client of a
// data view whose rows ("devdisplay") each point at one port record of the
// MIDI manager. The cells read the record; the "On", "Abbrev" and "Offset"
// cells write it, which the manager reads when it routes MIDI. A record the
// manager is about to free takes its row out first.
#include <cstdio>
#include <cstring>

#include "boxes/midi/sysmidi_internal.h"
#include "kernel/objects/classes_internal.h"
#include "tablewindows/midisetup_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jdataview.h"
#include "tyx/jgeometry.h"
#include "tyx/jrgba.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

// Shows the MIDI manager's ports as rows of a table and writes cell edits straight into the port
// records. The viewer owns its rows, while each row only borrows its port record, so
// deviceviewer_portfreed has to be called while the record still exists. A new viewer makes its
// table first and then a row for each input and output port; ports that appear later come in
// through the two add functions. The table calls back by message name for text, values, menus and
// colours, and the setters end in set_port. Both classes must be registered before a viewer is
// made.
symbol *sym(const char *s) { return gensym(s); }

// Looked up each time: a restart of the system makes the classes anew.
mclass *devdisplay_class() { return class_getifloaded(sym("nobox"), sym("devdisplay")); }
mclass *deviceviewer_class() { return class_getifloaded(sym("box"), sym("deviceviewer")); }
// Set as the last step of deviceviewer_new and cleared in deviceviewer_free.
// deviceviewer_portfreed finds the viewer through it, since it is told only the port.
t_deviceviewer *s_deviceviewer_instance = nullptr;

constexpr int kAbbrevItems = 27; // "_", then "a" to "z"
constexpr int kOffsetItems = 20; // 0, 16, ... 304

t_jrgba rgba_of(const double c[4]) { return {c[0], c[1], c[2], c[3]}; }

void set_rgba(double c[4], double r, double g, double b, double a)
{
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

// An unchecked cast: the rows that the table hands back are the pointers given to
// jdataview_addrow.
t_devdisplay *as_row(void *row) { return static_cast<t_devdisplay *>(row); }

// ---- devdisplay

t_max_err devdisplay_notify(t_devdisplay *, symbol *, symbol *, void *, void *)
{
    return TYX_ERR_NONE;
}

// Nothing to release: the port record and the viewer that a row points to belong to others.
void devdisplay_free(t_devdisplay *) {}

// ---- the data view

void deviceviewer_makedataview(t_deviceviewer *x)
{
    object *dv = client_newdataview(&x->box, x->rowheight);
    // The viewer can live without a table; the code that uses dv tests it first.
    if (!dv)
        return;
    x->dv = dv;
    t_jrgba c1 = rgba_of(x->instripe1), c2 = rgba_of(x->instripe2), sel = rgba_of(x->frgba2);
    jdataview_setrowcolor1(dv, &c1);
    jdataview_setrowcolor2(dv, &c2);
    jdataview_setselectcolor(dv, &sel);
    jdataview_setdragenabled(dv, 0);
    // The name in "edited" matches the start of the method names registered in
    // deviceviewer_initclass, such as "enable_setvalue". A column with none there has no setter.
    auto column = [&](const char *name, const char *label, t_atom_long w, t_atom_long min,
                      t_atom_long max, bool hideable, const char *edited, bool styled) {
        client_column c{name, label, w, min, max};
        c.hideable = hideable;
        c.edited = edited;
        c.styled = styled;
        client_addcolumn(dv, c);
    };
    column("kind", "Type", 50, 40, 80, false, nullptr, true);
    column("enable", "On", 29, 21, 50, false, "enable", false);
    column("name", "Name", 180, 50, 280, true, nullptr, true);
    column("abbrev", "Abbrev", 60, 30, 140, true, "abbrev", true);
    column("offset", "Offset", 60, 30, 100, false, "offset", true);
}

void add_device(t_midiportinfo *port, t_deviceviewer *x, t_atom_long isinput)
{
    t_devdisplay *row = devdisplay_new(x, port, isinput);
    if (!row)
        return;
    // The row goes into the viewer's list even without a table, so that it is freed with the
    // viewer and found when its port goes.
    x->rows->push_back(row);
    if (x->dv)
        jdataview_addrow(x->dv, row);
}

void deviceviewer_initialize(t_deviceviewer *x)
{
    // Made even when there is no manager, because add_device uses the list without testing it.
    x->rows = new std::vector<t_devdisplay *>;
    if (!x->manager)
        return;
    // The two lists are the manager's own and are not freed here.
    x->inports = static_cast<linklist *>(object_method(x->manager, sym("getinports")));
    x->outports = static_cast<linklist *>(object_method(x->manager, sym("getoutports")));
    for (linklist *l : {x->inports, x->outports}) {
        const t_atom_long n = l ? linklist_getsize(l) : 0;
        for (t_atom_long i = 0; i < n; i++) {
            auto *p = static_cast<t_midiportinfo *>(linklist_getindex(l, i));
            if (p)
                add_device(p, x, l == x->inports ? 1 : 0);
        }
    }
}

void *deviceviewer_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    mclass *c = deviceviewer_class();
    if (!d || !c)
        return nullptr;
    auto *x = static_cast<t_deviceviewer *>(object_alloc(c));
    if (!x)
        return nullptr;
    // The defaults are set before attr_dictionary_process, so colours saved in the dictionary
    // replace them.
    set_rgba(x->instripe1, .96, .97, .835, 1);
    set_rgba(x->instripe2, .99, .99, .878, 1);
    set_rgba(x->outstripe1, .90, .95, .937, 1);
    set_rgba(x->outstripe2, .933, 1, 1, 1);
    set_rgba(x->frgba2, .65, .67, .75, 1);
    x->dv = nullptr;
    x->rows = nullptr;
    x->rowheight = 18;
    if (jbox_new(&x->box, 71, argc, argv) != 0) {
        jbox_free(&x->box);
        object_free(x);
        return nullptr;
    }
    x->box.b_object = &x->box.b_ob;
    attr_dictionary_process(x, d);
    x->manager = reinterpret_cast<object *>(sysmidi_getinstance());
    // The table must come before the rows, because add_device enters a row only in a table that
    // exists. It also comes after the attributes, whose colours and row height it takes over.
    deviceviewer_makedataview(x);
    deviceviewer_initialize(x);
    jbox_ready(&x->box);
    s_deviceviewer_instance = x;
    return x;
}

void deviceviewer_free(t_deviceviewer *x)
{
    // The table goes first because it holds pointers to the rows freed next.
    if (x->dv)
        object_free(x->dv);
    x->dv = nullptr;
    if (x->rows) {
        for (t_devdisplay *r : *x->rows)
            object_free(r);
        delete x->rows;
        x->rows = nullptr;
    }
    jbox_free(&x->box);
    // Freeing an older viewer must not clear the pointer to a newer one.
    if (s_deviceviewer_instance == x)
        s_deviceviewer_instance = nullptr;
}

// ---- the client methods

void dv_getcelltext(t_deviceviewer *, symbol *column, void *row, char *text, t_atom_long size)
{
    t_devdisplay *r = as_row(row);
    if (!r || !text || size <= 0)
        return;
    const auto n = static_cast<size_t>(size);
    if (column == sym("kind"))
        std::snprintf(text, n, "%s", r->isinput ? "input" : "output");
    else if (column == sym("name"))
        std::snprintf(text, n, "%s", r->port->p_name ? r->port->p_name->s_name : "");
    else if (column == sym("abbrev")) {
        const int a = r->port->p_abbrev;
        // The letters are numbered from 1: 1 gives 97, which is "a", and 26 gives "z". Any other
        // number shows as a dash.
        if (a >= 1 && a <= 26)
            std::snprintf(text, n, "%c", static_cast<char>(96 + a));
        else
            std::snprintf(text, n, "-");
    } else if (column == sym("offset"))
        std::snprintf(text, n, "%d", static_cast<int>(r->port->p_chanoffset));
}

// Gives an editable cell's value in the form its control works with. For the two menus that is the
// item's position: an offset of 32 gives 2, and item 2 of dv_getcellmenu is 32. A count of 0 says
// that the column has no value.
void dv_getcellvalue(t_deviceviewer *, symbol *column, void *row, t_atom_long *count, atom *argv)
{
    t_devdisplay *r = as_row(row);
    if (!count)
        return;
    *count = 0;
    if (!r || !argv)
        return;
    t_atom_long v = 0;
    if (column == sym("enable"))
        v = r->port->p_enabled;
    else if (column == sym("abbrev"))
        v = r->port->p_abbrev;
    else if (column == sym("offset"))
        v = r->port->p_chanoffset / 16;
    else
        return;
    atom_setlong(argv, v);
    *count = 1;
}

void dv_getcellmenu(t_deviceviewer *, symbol *column, void *, t_atom_long *count, atom *argv,
                    char **enabled)
{
    if (!count || !argv)
        return;
    // The count comes in as the room in argv and goes out as the number of items written, so a
    // short array gets a shortened menu and is not overrun.
    const t_atom_long room = *count;
    *count = 0;
    if (enabled)
        *enabled = nullptr; // every item enabled
    if (column == sym("abbrev")) {
        for (int i = 0; i < kAbbrevItems && i < room; i++) {
            // Item 0 is the underscore for "no abbreviation" and item 3 is "c", so the position
            // equals the number stored in the record.
            char letter[2] = {static_cast<char>(i == 0 ? '_' : 'a' + i - 1), 0};
            atom_setsym(argv + i, sym(letter));
            ++*count;
        }
    } else if (column == sym("offset")) {
        for (int i = 0; i < kOffsetItems && i < room; i++) {
            atom_setlong(argv + i, 16 * i);
            ++*count;
        }
    }
}

// Inputs and outputs each have their own pair of stripes, and "odd" picks the one within the pair.
void dv_getrowcolor(t_deviceviewer *x, void *row, t_atom_long odd, t_jrgba *c)
{
    t_devdisplay *r = as_row(row);
    if (!r || !c)
        return;
    if (r->isinput)
        *c = rgba_of(odd ? x->instripe1 : x->instripe2);
    else
        *c = rgba_of(odd ? x->outstripe1 : x->outstripe2);
}

void dv_textstyle(t_deviceviewer *, symbol *, void *row, t_atom_long *style, t_atom_long *)
{
    // Unmarked rows leave the style as the table set it.
    t_devdisplay *r = as_row(row);
    if (r && r->marked && style)
        *style = 2;
}

void dv_checkbox(t_deviceviewer *, symbol *, void *, t_atom_long *kind, t_atom_long *options)
{
    if (kind)
        *kind = 1;
    if (options)
        *options = 0;
}

// Serves both menu columns, "abbrev" and "offset"; their items differ in dv_getcellmenu.
void dv_menu(t_deviceviewer *, symbol *, void *, t_atom_long *kind, t_atom_long *options)
{
    if (kind)
        *kind = 5;
    if (options)
        *options = 9;
}

// A value the user set in a cell goes straight into the row's port record.
template <class Set>
void set_port(t_deviceviewer *x, void *row, t_atom_long argc, atom *argv, Set set)
{
    // An edit that brings no value changes nothing in the record.
    if (!row || argc < 1 || !argv)
        return;
    set(as_row(row)->port, atom_getlong(argv));
    // The record is written first, so the redraw reads the new value back through the cell
    // methods.
    if (x->dv)
        jdataview_redrawrow(x->dv, row);
}

void dv_enable_setvalue(t_deviceviewer *x, symbol *, void *row, t_atom_long argc, atom *argv)
{
    set_port(x, row, argc, argv,
             [](t_midiportinfo *p, t_atom_long v) { p->p_enabled = static_cast<char>(v); });
}

void dv_abbrev_setvalue(t_deviceviewer *x, symbol *, void *row, t_atom_long argc, atom *argv)
{
    // The menu position is stored unchanged, so item 0 means no abbreviation.
    set_port(x, row, argc, argv,
             [](t_midiportinfo *p, t_atom_long v) { p->p_abbrev = static_cast<int16_t>(v); });
}

void dv_offset_setvalue(t_deviceviewer *x, symbol *, void *row, t_atom_long argc, atom *argv)
{
    set_port(x, row, argc, argv, [](t_midiportinfo *p, t_atom_long v) {
        // Turns the menu position back into a channel offset, the reverse of dv_getcellvalue: item
        // 2 stores 32 and the last item, 19, stores 304.
        p->p_chanoffset = static_cast<int16_t>(16 * v);
    });
}

} // namespace

// Needed before the first viewer is made: devdisplay_new returns null without this class, and the
// table would stay empty.
void devdisplay_initclass()
{
    if (devdisplay_class())
        return;
    mclass *c = class_new("devdisplay", nullptr, TYX_METHOD(devdisplay_free),
                          static_cast<t_atom_long>(sizeof(t_devdisplay)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(devdisplay_notify), "notify", A_CANT, 0);
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

void deviceviewer_initclass()
{
    if (deviceviewer_class())
        return;
    mclass *c = client_newclass("deviceviewer", TYX_METHOD(deviceviewer_new),
                                TYX_METHOD(deviceviewer_free), sizeof(t_deviceviewer), 0x42000);
    if (!c)
        return;
    // The table finds these methods by name, so a column renamed in deviceviewer_makedataview
    // needs the same change here.
    const client_method cant[] = {
        {TYX_METHOD(dv_getcelltext), "getcelltext"},
        {TYX_METHOD(dv_getcellvalue), "getcellvalue"},
        {TYX_METHOD(dv_getcellmenu), "getcellmenu"},
        {TYX_METHOD(dv_getrowcolor), "getrowcolor"},
        {TYX_METHOD(dv_textstyle), "textstyle"},
        {TYX_METHOD(dv_checkbox), "enable_rowcomponent"},
        {TYX_METHOD(dv_enable_setvalue), "enable_setvalue"},
        {TYX_METHOD(dv_menu), "abbrev_rowcomponent"},
        {TYX_METHOD(dv_abbrev_setvalue), "abbrev_setvalue"},
        {TYX_METHOD(dv_menu), "offset_rowcomponent"},
        {TYX_METHOD(dv_offset_setvalue), "offset_setvalue"},
    };
    client_addmethods(c, cant);
    client_addviewmethods(c, true);
    // The default colours and the row height stand here as text and in deviceviewer_new as
    // numbers; a change to one has to be made in both.
    client_colourattr(c, "instripe1", offsetof(t_deviceviewer, instripe1), ".96 .97 .835 1.", true);
    client_colourattr(c, "instripe2", offsetof(t_deviceviewer, instripe2), "0.99 0.99 0.878 1.",
                      true);
    client_colourattr(c, "outstripe1", offsetof(t_deviceviewer, outstripe1), ".90 .95 .937 1.",
                      true);
    client_colourattr(c, "outstripe2", offsetof(t_deviceviewer, outstripe2), ".933 1. 1. 1.", true);
    client_colourattr(c, "frgba2", offsetof(t_deviceviewer, frgba2), "0.65 0.67 0.75 1.", true);
    client_dvattr(c, offsetof(t_deviceviewer, dv));
    client_rowheightattr(c, offsetof(t_deviceviewer, rowheight), "18");
    client_register(c);
}

// Null until a viewer has been made completely, and again after it is freed.
t_deviceviewer *deviceviewer_get() { return s_deviceviewer_instance; }

t_devdisplay *devdisplay_new(t_deviceviewer *box, t_midiportinfo *port, t_atom_long isinput)
{
    mclass *c = devdisplay_class();
    if (!c || !port)
        return nullptr;
    auto *r = static_cast<t_devdisplay *>(object_alloc(c));
    if (!r)
        return nullptr;
    // Registers the row under a unique name; the pointer that object_register returns is the one
    // used from here on.
    r = static_cast<t_devdisplay *>(object_register(sym("nobox"), symbol_unique(), r));
    r->port = port;
    // Both pointers are borrowed. The row must be gone before the port record is.
    r->viewer = box;
    r->isinput = isinput ? 1 : 0;
    // Read once, when the row is made: a later change of p_saved does not alter the style of an
    // existing row.
    r->marked = port->p_saved ? 1 : 0;
    return r;
}

// For a port that appears while the viewer is open. A null viewer means there is nothing to
// update.
void deviceviewer_addinputdevice(t_midiportinfo *port, t_deviceviewer *box)
{
    if (box)
        add_device(port, box, 1);
}

void deviceviewer_addoutputdevice(t_midiportinfo *port, t_deviceviewer *box)
{
    if (box)
        add_device(port, box, 0);
}

// Takes one row out in a fixed order: from the table, then from the viewer's list, and only then
// is it freed, so neither still holds the pointer when the row goes.
void deviceviewer_notify_freed(t_deviceviewer *box, t_devdisplay *row)
{
    if (!box || !row || !box->rows)
        return;
    if (box->dv)
        jdataview_deleterow(box->dv, row);
    auto &rows = *box->rows;
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (*it == row) {
            rows.erase(it);
            // Erasing makes the iterator invalid, so the loop has to stop here.
            break;
        }
    object_free(row);
}

// Removes every row that shows this port. Must run before the record is freed, since the cell
// methods read it through the row.
void deviceviewer_portfreed(t_midiportinfo *port)
{
    t_deviceviewer *x = s_deviceviewer_instance;
    if (!x || !x->rows || !port)
        return;
    // Runs from the end because deviceviewer_notify_freed erases from this same list. With three
    // rows, removing index 1 moves the last row down to 1, but that row has been checked already.
    // An empty list ends the loop at once.
    for (size_t i = x->rows->size(); i-- > 0;)
        if ((*x->rows)[i]->port == port)
            deviceviewer_notify_freed(x, (*x->rows)[i]);
}

} // namespace tyx::tablewindows
