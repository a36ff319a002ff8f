// Batch generation of reference pages: each class instantiated by name in a
// scratch patcher, its page generated, its hand edits merged, the page
// written into an output folder (or, without merging, an edit skeleton).
// The options object's "refgen" and "ref_generate" do nothing in this
// edition, so nothing but the tests starts a batch.
#include <cstdio>
#include <string>

#include "docs/refpage_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dialogs.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::docs;

namespace tyx::docs {

// Turns class names into reference page files. A batch takes its names from this table, from the
// files of a folder or from a list of atoms, and handles them one by one with a shared scratch
// patcher. For each name a class and, where possible, a live instance are found, the page is
// generated into a document, and the document is written under its documentation name. In a final
// run the edits are merged in first. The scratch patcher must outlive all the boxes made in it, so
// it is released last, through the low-priority queue when possible.
const char *const k_builtin_classes[] = {
    "+",           "-",        "*",         "/",        ">",          ">=",        "<",
    "<=",          "==",       "!=",        "&",        "|",          "&&",        "||",
    "%",           "<<",       ">>",        "abs",      "accum",      "active",    "bag",
    "bangbang",    "bendin",   "bendout",   "bpatcher", "change",     "closebang", "ctlin",
    "ctlout",      "error",    "expr",      "float",    "follow",     "freebang",  "fswap",
    "gate",        "grab",     "if",        "inlet",    "int",        "jweb",      "jstrigger",
    "key",         "keyup",    "loadbang",  "menubar",  "midiformat", "midiin",    "midiout",
    "midiparse",   "notein",   "noteout",   "onecopy",  "outlet",     "pack",      "patcher",
    "pcontrol",    "pgmin",    "pgmout",    "polyin",   "polyout",    "preset",    "print",
    "pvar",        "random",   "receive",   "route",    "rtin",       "select",    "send",
    "seq",         "setclock", "stripnote", "sustain",  "swap",       "switch",    "sysexin",
    "thispatcher", "touchin",  "touchout",  "trigger",  "unpack",     "value",     "jbox",
    "tyx",         "dsp",      "kro_kernel"};
// Both constants are declared extern in the header, which gives them external linkage; a
// namespace-scope const would otherwise be local to its source file. The count follows from the
// table, so a new name needs no other change.
const size_t k_builtin_class_count = sizeof k_builtin_classes / sizeof k_builtin_classes[0];

} // namespace tyx::docs

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Wraps the name and one argument in double quotes so that both travel as a single @text value:
// route with a gives "route a", quotes included.
std::string quoted(const char *name, const char *arg)
{
    return std::string("\"") + name + " " + arg + "\"";
}

// A box whose text could not be made into a real object holds a jbogus object instead. A null box
// or an empty one does not count as a placeholder.
bool is_placeholder(object *box)
{
    object *o = box ? jbox_get_object(reinterpret_cast<t_jbox *>(box)) : nullptr;
    return o && object_classname(o) == sym("jbogus");
}

// A full path name of a file in a folder, existing or to be made.
bool full_name(int16_t folder, const std::string &file, char *out)
{
    return path_topathname(folder, file.c_str(), out) == 0 ||
           path_topotentialname(folder, file.c_str(), out, 0) == 0;
}

// Folder 0 stands for no folder and gives false, which is how a run without an edits folder passes
// over the merge.
bool has_file(int16_t folder, const std::string &file)
{
    t_fileinfo info;
    return folder && path_fileinfo(file.c_str(), folder, &info) == 0;
}

// The document is read by full path, passed as a single symbol atom. A result other than 0 means
// the document must not be used as edits.
t_max_err read_doc(t_xmltree_document *doc, int16_t folder, const std::string &file)
{
    char full[TYX_PATH_CHARS];
    if (!full_name(folder, file, full))
        return -1;
    atom a;
    atom_setsym(&a, sym(full));
    return xmltree_document_read(doc, nullptr, 1, &a);
}

void write_doc(t_xmltree_document *doc, int16_t folder, const std::string &file)
{
    char full[TYX_PATH_CHARS];
    if (!full_name(folder, file, full))
        return;
    atom a;
    atom_setsym(&a, sym(full));
    xmltree_document_write(doc, nullptr, 1, &a);
}

// A class of "nobox" with the object bound to its name; the component that
// provides it loaded first when it is missing.
bool bound_class(const char *name, mclass **cls, object **x)
{
    // Looks up both halves again each time it is called, as loading a component in between can
    // fill in either of them.
    auto find = [&] {
        *cls = class_findbyname(sym("nobox"), sym(name));
        *x = sym(name)->s_thing;
    };
    find();
    if (*cls && *x)
        return true;
    const bool dsp = std::string(name) == "dsp";
    // Making one box of the component is enough to load it; the box itself is not needed and is
    // freed at once.
    if (object *made = static_cast<object *>(
            object_new_typed(sym("box"), sym(dsp ? "cycle~" : "kro.3m"), 0, nullptr)))
        object_free(made);
    find();
    // After loading, names other than dsp take the object bound to krovel, and not the one bound
    // to the name itself.
    if (!dsp)
        *x = sym("krovel")->s_thing;
    return *cls && *x;
}

// Puts off freeing the patcher by queueing a call to object_refpage_kill_jpatcher with the patcher
// as its one argument. Without the object bound to tyx there is no receiver for the call, so the
// patcher is freed on the spot.
void schedule_free(object *patcher)
{
    object *options = sym("tyx")->s_thing;
    atom a;
    atom_setobj(&a, patcher);
    if (options)
        defer_low(options, reinterpret_cast<method>(object_refpage_kill_jpatcher), nullptr, 1, &a);
    else
        object_free(patcher);
}

object *scratch_patcher()
{
    return static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 0, nullptr));
}

// Turns a full path into a folder id, with 0 for null, empty or unusable paths.
int16_t folder_from(const char *pathname)
{
    char name[TYX_FILENAME_CHARS] = "";
    int16_t id = 0;
    if (pathname && pathname[0] && path_frompathname(pathname, &id, name) == 0) {
        // A folder's own full name gives its parent and its name.
        int16_t inner = 0;
        if (name[0] && path_getpath(id, name, &inner) == 0)
            return inner;
        // A name left over that is not a folder means that the path leads to a file or to nothing,
        // so the result is 0 and not the parent folder. With no name left over, the id is already
        // the folder.
        return name[0] ? 0 : id;
    }
    return 0;
}

// The dialog opens when the path is missing and also when it does not lead to a folder. Cancelling
// is reported separately, so the caller can stop the batch.
int16_t folder_or_dialog(const char *pathname, bool *cancelled)
{
    int16_t id = folder_from(pathname);
    *cancelled = false;
    if (id)
        return id;
    if (getfolder(&id) != 0) {
        *cancelled = true;
        return 0;
    }
    return id;
}

} // namespace

extern "C" {

// Finds a class by making a box from the text and asking the object inside for its class, which
// also works when the class was not loaded before. If that object is a placeholder or a bare
// newobj, the class is looked up by the text instead. The box is freed before returning.
mclass *object_refpage_resolve_class(object *patcher, const char *format, const char *text)
{
    void *box = patcher ? newobject_sprintf(patcher, format, text) : nullptr;
    if (!box)
        return nullptr;
    mclass *found = nullptr;
    if (object *o = jbox_get_object(static_cast<t_jbox *>(box))) {
        symbol *n = object_classname(o);
        if (n != sym("jbogus") && n != sym("newobj"))
            found = object_class(o);
    }
    if (!found)
        found = class_findbyname(sym("box"), sym(text));
    object_free(box);
    return found;
}

// Writes one page. The documentation name decides the file name, so jpatcher without a registered
// help name is written as patcher.tyxref.xml.
t_max_err object_refpage_genprep(object *, mclass *cls, object *x, object *box, symbol *name,
                                 int16_t editfolder, int16_t outfolder, t_atom_long final)
{
    t_xmltree_document *doc = xmltree_document_new();
    if (!doc) {
        error("!doc for %s", cls && cls->c_sym ? cls->c_sym->s_name : "");
        return -1;
    }
    object_refpage_generate(cls, x, box, name, doc, final);
    symbol *docname = object_refpage_objname2objname(name);
    std::string base = docname ? docname->s_name : "";
    if (final) {
        // Edits are optional: when the file is absent or cannot be read, the generated page is
        // written without them.
        if (has_file(editfolder, base + "_ref.xml")) {
            t_xmltree_document *edits = xmltree_document_new();
            if (edits && read_doc(edits, editfolder, base + "_ref.xml") == 0)
                object_refpage_merge(doc, edits);
            if (edits)
                object_free(edits);
        }
        write_doc(doc, outfolder, base + ".tyxref.xml");
    } else {
        // A skeleton has the same file name as the edits that a final run looks for, so a
        // filled-in skeleton can serve as edits once it is in the edits folder.
        write_doc(doc, outfolder, base + "_ref.xml");
    }
    object_free(doc);
    return 0;
}

t_max_err object_refpage_fromname(object *patcher, const char *name, int16_t editfolder,
                                  int16_t outfolder, t_atom_long final)
{
    if (!name || !name[0])
        return -1;
    const std::string n = name;
    mclass *cls = nullptr;
    // Ownership differs by branch: box and made are freed at the end, while x alone is not, as it
    // may belong to the box or be an object bound to a global name.
    object *x = nullptr, *box = nullptr, *made = nullptr;
    if (n == "jbox") {
        cls = class_findbyname(sym("box"), sym("newobj"));
        box =
            patcher
                ? static_cast<object *>(newobject_sprintf(patcher, "@tyxclass newobj @text newobj"))
                : nullptr;
    } else if (n == "jpatcher") {
        cls = class_findbyname(sym("nobox"), sym("jpatcher"));
        made = x = cls ? scratch_patcher() : nullptr;
        if (!cls || !x) {
            error("refgen: could not instantiate %s", name);
            return -1;
        }
    } else if (n == "tyx" || n == "dsp" || n == "kro_kernel") {
        if (!bound_class(name, &cls, &x)) {
            error("refgen: could not instantiate %s", name);
            return -1;
        }
    } else {
        // Holds the text that led to the class, so the box below is made with the same argument.
        // For a class that needs one, the tries are name, then "name a", then "name 1", and the
        // successful text stays here.
        std::string text = n;
        cls = class_findbyname(sym("box"), sym(name));
        if (!cls)
            cls = object_refpage_resolve_class(patcher, "@tyxclass newobj @text %s", text.c_str());
        if (!cls)
            cls = object_refpage_resolve_class(patcher, "@tyxclass newobj @text %s",
                                               (text = quoted(name, "a")).c_str());
        if (!cls)
            cls = object_refpage_resolve_class(patcher, "@tyxclass newobj @text %s",
                                               (text = quoted(name, "1")).c_str());
        if (!cls) {
            error("no object %s, returning", name);
            return -1;
        }
        if (class_is_ui(cls)) {
            box = static_cast<object *>(newobject_sprintf(patcher, "@tyxclass %s", name));
        } else {
            box = static_cast<object *>(
                newobject_sprintf(patcher, "@tyxclass newobj @text %s", text.c_str()));
            // A class can be known by name while its box still fails without an argument. The
            // check comes before each retry, so a working box is kept and a placeholder is freed
            // before the next one is made.
            for (const char *arg : {"a", "1"}) {
                if (!box || !is_placeholder(box))
                    break;
                object_free(box);
                box = static_cast<object *>(newobject_sprintf(patcher, "@tyxclass newobj @text %s",
                                                              quoted(name, arg).c_str()));
            }
            // A box that is still a placeholder is only reported; the page is then generated from
            // the class and this placeholder.
            if (box && is_placeholder(box))
                post("BOGUS: %s", name);
        }
        if (!box) {
            error("refgen: could not instantiate %s", name);
            return -1;
        }
        x = jbox_get_object(reinterpret_cast<t_jbox *>(box));
        // An object that answers undocumented with nonzero gets no page, and neither does a box
        // without an object.
        if (!x || object_method(x, sym("undocumented"))) {
            object_free(box);
            return -1;
        }
    }
    object_refpage_genprep(patcher, cls, x, box, sym(name), editfolder, outfolder, final);
    if (box)
        object_free(box);
    if (made)
        object_free(made);
    // The result says that the name was resolved and handed on. It does not reflect the outcome of
    // generating the page.
    return 0;
}

void object_refpage_fromfolder(object *, t_atom_long source, t_atom_long final,
                               const char *editfolder, const char *outfolder)
{
    object *patcher = scratch_patcher();
    if (!patcher)
        return;
    int16_t src = 0;
    bool cancelled = false;
    if (source == 0) {
        // Cancelling the source dialog leaves no folder to walk, yet the later dialogs are still
        // shown.
        if (getfolder(&src) != 0)
            src = 0;
    } else if (source >= 2 && source <= 4) {
        static const char *const folders[] = {"q81:/tyx-externals", "q81:/vro-externals",
                                              "q81:/krovel-externals"};
        char conformed[TYX_PATH_CHARS];
        // The sources 2 to 4 index the table from 0, so source 3 takes its second entry. If that
        // folder cannot be found, a dialog asks for one.
        if (path_nameconform(folders[source - 2], conformed, PATH_STYLE_SLASH,
                             PATH_TYPE_ABSOLUTE) == 0)
            src = folder_from(conformed);
        if (!src && getfolder(&src) != 0)
            src = 0;
    }
    int16_t edits = 0, out = 0;
    if (final) {
        edits = folder_or_dialog(editfolder, &cancelled);
        if (cancelled) {
            schedule_free(patcher);
            return;
        }
    }
    out = folder_or_dialog(outfolder, &cancelled);
    if (cancelled) {
        schedule_free(patcher);
        return;
    }
    if (source == 1) {
        for (size_t i = 0; i < k_builtin_class_count; ++i)
            object_refpage_fromname(patcher, k_builtin_classes[i], edits, out, final);
    } else if (void *folder = src ? path_openfolder(src) : nullptr) {
        t_fourcc type = 0;
        char file[TYX_FILENAME_CHARS];
        while (path_foldernextfile(folder, &type, file, 0)) {
            if (type != 0 && type != 0x3f3f3f3f && type != 0x694c6146 && type != 0x694c6158)
                continue;
            // One file can provide several object names, and each of them gets its own page.
            for (t_atom_long i = 0, n = nametab_objectcount(file); i < n; ++i) {
                symbol *cname = nullptr;
                nametab_objectname_index(file, i, &cname);
                if (cname)
                    object_refpage_fromname(patcher, cname->s_name, edits, out, final);
            }
        }
        path_closefolder(folder);
    }
    if (source == 4 && final) {
        // These two group pages belong to no class, so nothing is generated for them:
        // kro.group-gl_ref.xml is read from the edits and written out as kro.group-gl.tyxref.xml.
        for (const char *group : {"kro.group-mop", "kro.group-gl"}) {
            std::string from = std::string(group) + "_ref.xml";
            if (!has_file(edits, from))
                continue;
            t_xmltree_document *doc = xmltree_document_new();
            if (doc && read_doc(doc, edits, from) == 0)
                write_doc(doc, out, std::string(group) + ".tyxref.xml");
            if (doc)
                object_free(doc);
        }
    }
    schedule_free(patcher);
}

void object_refpage_fromlist(object *, t_atom_long argc, atom *argv)
{
    if (argc <= 0 || !argv)
        return;
    // Only the type of the last atom counts, not its value: gate route 1 and gate route 0 both
    // make final pages for gate and route. The number is passed over below because only symbols
    // are taken as names.
    t_atom_long final = atom_gettype(argv + argc - 1) == A_LONG ? 1 : 0;
    int16_t edits = 0, out = 0;
    // Unlike in the folder batch, a cancelled dialog does not stop the run. Without an edits
    // folder the pages are written unmerged.
    if (final && getfolder(&edits) != 0)
        edits = 0;
    if (getfolder(&out) != 0)
        out = 0;
    object *patcher = scratch_patcher();
    if (!patcher)
        return;
    for (t_atom_long i = 0; i < argc; ++i)
        if (atom_gettype(argv + i) == A_SYM)
            object_refpage_fromname(patcher, atom_getsym(argv + i)->s_name, edits, out, final);
    schedule_free(patcher);
}

// Has the signature of a deferred method, and takes the patcher from its first atom because the
// receiver is the object the call was queued on.
void object_refpage_kill_jpatcher(object *, symbol *, t_atom_long argc, atom *argv)
{
    if (argc > 0 && argv && atom_gettype(argv) == A_OBJ)
        if (auto *p = static_cast<object *>(atom_getobj(argv)))
            object_free(p);
}

} // extern "C"
