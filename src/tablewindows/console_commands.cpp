// The console window's commands on the selected rows (copy, clear, reveal,
// inspect ...), their enable rules, saving the console's text as a "TEXT"
// file, dropped files and the "selectedboxes" attribute. A row's object is
// used only while it still exists, asked of the row's weak handle.
#include <cstring>
#include <string>
#include <vector>

#include "dataview/jdataview_internal.h"
#include "kernel/objects/classes_internal.h"
#include "files/loading/loader_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jdataview.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/reveal.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"

using tyx::console::Row;

namespace tyx::tablewindows {

namespace {

// Carries out the console window's commands by asking the table for its selection afresh each
// time, so no row pointer is kept between calls. The command table pairs each action with a rule
// that says when it is enabled, and console_addcommands puts it on the class while
// jtyxwindow_initclass is building it. Copying and saving both turn a null-terminated row list
// into text through viewer_text. A save starts at the view's window, which comes back through the
// type and extension methods and ends in console_saveto.
symbol *sym(const char *s) { return gensym(s); }

constexpr t_fourcc kText = 0x54455854; // 'TEXT'

// The selected rows, in the table's order (none without a table).
std::vector<const Row *> selected()
{
    std::vector<const Row *> out;
    object *dv = viewer_dataview();
    void **rows = dv ? jdataview_getselectedrows(dv) : nullptr;
    for (void **r = rows; r && *r; ++r)
        out.push_back(static_cast<const Row *>(*r));
    // The array is ours to free, the rows in it are not.
    if (rows)
        sysmem_freeptr(rows);
    return out;
}

// Makes the null-terminated list that viewer_text takes. Two rows give three entries, and no rows
// give one, the terminator.
std::vector<void *> terminated(const std::vector<const Row *> &rows)
{
    std::vector<void *> out;
    for (const Row *r : rows)
        out.push_back(const_cast<Row *>(r));
    out.push_back(nullptr);
    return out;
}

// The object of the first selected row, when it still exists.
object *first_object()
{
    std::vector<const Row *> rows = selected();
    return rows.empty() ? nullptr : row_object(rows.front());
}

void copy_rows()
{
    std::vector<void *> rows = terminated(selected());
    // A single entry is just the terminator, so nothing is selected and the clipboard keeps its
    // contents.
    if (rows.size() < 2)
        return;
    std::string text = viewer_text(nullptr, rows.data());
    // The class is looked up first, so object_new is not asked for a clipboard that was never
    // registered.
    if (text.empty() || !class_getifloaded(sym("nobox"), sym("clipboard")))
        return;
    if (auto *clip = static_cast<object *>(object_new(sym("nobox"), sym("clipboard")))) {
        // The length is that of the text without its closing zero.
        object_method(clip, sym("setdata"), static_cast<t_atom_long>(text.size()),
                      static_cast<t_atom_long>(1), text.c_str());
        object_free(clip);
    }
}

void clear_rows() { tyx::console::sink_remove(selected()); }

void act_copy(object *) { copy_rows(); }
void act_clr(object *) { clear_rows(); }
// The copy must come first, since the text is read from the rows that clear_rows removes.
void act_cut(object *)
{
    copy_rows();
    clear_rows();
}
void act_selectall(object *)
{
    if (object *dv = viewer_dataview())
        jdataview_selectall(dv);
}
// Also works without a table: the sink is then cleared with nothing to select.
void act_clearall(object *)
{
    if (object *dv = viewer_dataview())
        jdataview_selectall(dv);
    tyx::console::sink_clear();
}
void act_sortbytime(object *)
{
    if (object *dv = viewer_dataview()) {
        // Time order is the order of the "order" column.
        jdataview_sortcolumn(dv, sym("order"), 1);
        jdataview_sort(dv, sym("order"), 1);
    }
}
t_max_err cmd_reveal(object *, symbol *, t_atom_long, atom *, atom *rv)
{
    // With nothing selected the command is not marked as handled. With a row whose object is gone
    // nothing is shown, yet the command still counts as handled.
    if (selected().empty())
        return -1;
    // Takes the first selected row only; the enable rule asks for exactly one.
    if (object *o = first_object())
        object_show(1, &o);
    window_handled(rv);
    return 0;
}
// Follows the same rules as cmd_reveal, with the inspector in place of the patcher.
t_max_err cmd_dialog(object *, symbol *, t_atom_long, atom *, atom *rv)
{
    if (selected().empty())
        return -1;
    if (object *o = first_object())
        object_inspect(1, &o);
    window_handled(rv);
    return 0;
}
// The window of the console's first view saves; it asks the console for
// its types and then sends "saveto".
template <const char *Message> void act_save(object *x)
{
    // Works on the console's patcher, whatever object the command was sent to. Without a view or a
    // window nothing happens.
    object *p = console_patcher();
    object *view = window_view(p);
    // The view hands its window object back through the pointer it is given.
    object *wind = nullptr;
    if (view)
        object_method(view, sym("getwind"), &wind);
    if (wind)
        object_method(wind, sym(Message));
    (void)x;
}
// Named arrays, because a string literal cannot be a template argument.
constexpr char k_save[] = "save", k_saveas[] = "saveas";

t_atom_long en_selection(object *, symbol *)
{
    object *dv = viewer_dataview();
    return dv && jdataview_selectedrowcount(dv) > 0 ? 1 : 0;
}
// Stricter than en_selection: two selected rows, or one row whose object no longer exists, disable
// the command.
t_atom_long en_oneobject(object *, symbol *)
{
    object *dv = viewer_dataview();
    if (!dv || jdataview_selectedrowcount(dv) != 1)
        return 0;
    return first_object() ? 1 : 0;
}

// The last two actions are entered directly because they return their own result; the others
// return nothing and are wrapped by window_action.
const window_command k_commands[] = {
    window_cmd("cut", window_action<object, act_cut>, en_selection),
    window_cmd("copy", window_action<object, act_copy>, en_selection),
    window_cmd("clr", window_action<object, act_clr>, en_selection),
    window_cmd("selectall", window_action<object, act_selectall>, window_always),
    window_cmd("windsaveas", window_action<object, act_save<k_saveas>>, window_always),
    window_cmd("windsave", window_action<object, act_save<k_save>>, window_always),
    window_cmd("tyxclearall", window_action<object, act_clearall>, window_always),
    window_cmd("sortbytime", window_action<object, act_sortbytime>, window_always),
    window_cmd("reveal", cmd_reveal, en_oneobject),
    window_cmd("dialog", cmd_dialog, en_oneobject),
};

// Messages carry the folder as a long integer, while console_saveto takes the 16-bit path number.
t_atom_long console_saveto_msg(object *x, const char *name, t_atom_long folder)
{
    return console_saveto(x, name, static_cast<int16_t>(folder));
}

// Hands the caller a newly allocated list of one type, which is not freed here. When memory runs
// out the count is 0 and the list null.
t_atom_long console_gettypelist(object *, t_atom_long *count, t_fourcc **types)
{
    if (!count || !types)
        return -1;
    *types = static_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    if (!*types) {
        *count = 0;
        return -1;
    }
    **types = kText;
    *count = 1;
    return 0;
}

t_atom_long console_getdefext(object *, char *ext)
{
    if (!ext)
        return -1;
    // The caller's buffer needs room for five characters, the closing zero included.
    std::strcpy(ext, ".txt");
    return 0;
}

t_atom_long console_getdeftype(object *, t_fourcc *type)
{
    if (!type)
        return -1;
    *type = kText;
    return 0;
}

// The patcher view hands the owner the count and the paths as atoms.
void console_dropfiles(object *, t_atom_long argc, atom *argv)
{
    // A bad entry is passed over and the rest still load: anything but a non-empty symbol, a path
    // longer than 2048 characters, or one that does not resolve to a file name.
    for (t_atom_long i = 0; argv && i < argc; i++) {
        if (argv[i].a_type != A_SYM || !argv[i].a_w.w_sym->s_name[0])
            continue;
        const char *path = argv[i].a_w.w_sym->s_name;
        if (std::strlen(path) > 2048)
            continue;
        int16_t folder = 0;
        char name[TYX_FILENAME_CHARS] = "";
        if (path_frompathname(path, &folder, name) == 0 && name[0])
            dropload(name, folder);
    }
}

// Gives one box at most, that of the first selected row, found under "#B" in its object. It fails
// when nothing is selected, the object is gone or it has no box.
t_max_err selectedboxes_get(object *, void *, t_atom_long *count, atom **atoms)
{
    object *o = first_object();
    void *box = nullptr;
    if (!o || object_obex_lookup(o, sym("#B"), &box) != 0 || !box)
        return -1;
    char alloc = 0;
    if (!count || !atoms || atom_alloc(count, atoms, &alloc) != TYX_ERR_NONE)
        return -1;
    atom_setobj(*atoms, box);
    *count = 1;
    return TYX_ERR_NONE;
}

} // namespace

// Call this before the class is registered, as jtyxwindow_initclass does.
void console_addcommands(mclass *c)
{
    window_addupdatecommand(c);
    class_addmethod(c, TYX_METHOD(console_saveto_msg), "saveto", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(console_gettypelist), "gettypelist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(console_getdefext), "getdefext", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(console_getdeftype), "getdeftype", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(console_dropfiles), "dropfiles", A_CANT, 0);
    window_addcommands(c, k_commands);
    // There is no setter, so the attribute can only be read.
    class_addattr(c, attr_offset_new("selectedboxes", sym("object"), 0x200,
                                     TYX_METHOD(selectedboxes_get), nullptr, 0));
}

t_atom_long console_command_enabled(object *console, symbol *command)
{
    return console ? object_commandenabled(console, command) : 0;
}

t_atom_long console_command(object *console, symbol *command)
{
    if (!console || !command)
        return -1;
    atom rv;
    // Preset to 0, so a method that leaves no result behind reads as 0 and not as an undefined
    // atom.
    atom_setlong(&rv, 0);
    object_method_typed(console, command, 0, nullptr, &rv);
    return atom_getlong(&rv);
}

// Saves all rows, not just the selected ones, in the order the table gives them. Returns 0 on
// success and -1 on any failure.
t_atom_long console_saveto(object *, const char *name, int16_t folder)
{
    object *dv = viewer_dataview();
    void **all = dv ? jdataview_getallrows(dv) : nullptr;
    std::string text;
    if (all) {
        text = viewer_text(nullptr, all);
        sysmem_freeptr(all);
    } else {
        // Without a table the rows are in posting order.
        std::vector<const Row *> rows;
        for (size_t i = 0; const Row *r = tyx::console::sink_row(i); i++)
            rows.push_back(r);
        std::vector<void *> list = terminated(rows);
        text = viewer_text(nullptr, list.data());
    }
    // Checked before the file is created, so an empty console does not leave an empty file behind.
    if (text.empty() || !name || !name[0])
        return -1;
    t_filehandle f = nullptr;
    if (path_createsysfile(name, folder, kText, &f) != 0 || !f)
        return -1;
    t_ptr_size count = text.size();
    t_max_err err = sysfile_write(f, &count, text.data());
    // Sets the length to that of the new text, so no tail of a longer earlier file can remain: 200
    // bytes written over 500 leave 200.
    if (!err)
        err = sysfile_seteof(f, text.size());
    sysfile_close(f);
    return err ? -1 : 0;
}

} // namespace tyx::tablewindows
