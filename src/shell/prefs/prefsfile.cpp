// The preferences file and the JSON save and restore of an object's saved
// attributes: "tyxpreferences.tyxpref" is read at start-up and written at
// shut-down. A file that cannot be used is reported once and set aside as
// "<name>.damaged" before a new one is written, so that the user's settings
// in it are never silently replaced.
#include "shell/prefs/prefs_internal.h"

#include <cstring>
#include <string>

#include "files/json/jsonreader_internal.h"
#include "files/json/jsonwriter_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "platform/putback.h"
#include "shell/options_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"
#include "tyx/textprefs.h"
#include "files/fileops/sysfile_internal.h"

namespace {

// Carries settings between an object's attributes and JSON text on disk. Saving gathers attributes
// into a dictionary, turns it into text and writes that; restoring reads the text, parses it and
// applies one section key by key. The record g_file links start-up to shut-down: it holds the
// parsed file, the section that later key lookups read, and the flags that decide whether
// shut-down writes and whether it first renames the old file. Start-up therefore has to run before
// lookups and before shut-down.
constexpr t_fourcc kJsonType = 0x4A534F4E; // JSON

// What start-up read; the shell's shut-down puts it back.
struct file_state {
    dictionary *file = nullptr;    // the file as read at start-up
    // Points into file, so it is never freed by itself and is dead once file is freed. Null means
    // that no section was restored.
    dictionary *section = nullptr; // its "preferences", inside file
    bool started = false;          // the start-up step ran: the shut-down writes
    char damaged = 0;              // the file could not be used: set aside first
};
file_state g_file;

// The whole file as text: 0, or the error (1 when it is not there).
int read_text(const char *filename, int16_t path, std::string &text)
{
    t_filehandle f = nullptr;
    // Any failure to open counts as 1, which preferences_restore treats as an absent file and
    // passes over in silence. Other nonzero results lead to its warning.
    if (path_opensysfile(filename, path, &f, 1) != 0 || !f)
        return 1;
    t_handle h = nullptr;
    t_max_err err = sysfile_readtohandle(f, &h);
    sysfile_close(f);
    // A read that reports success but gives no handle becomes -1, so it cannot pass for an empty
    // file.
    if (err || !h)
        return err ? err : -1;
    t_atom_long n = sysmem_handlesize(h);
    // The length comes from the handle and not from a terminator, so a zero byte inside the file
    // does not cut the text short.
    text.assign(*h ? *h : "", static_cast<size_t>(n > 0 ? n : 0));
    sysmem_freehandle(h);
    return 0;
}

// The text as a dictionary, or null with the reason.
dictionary *parse_object(const std::string &text, std::string &why)
{
    jsonreader *r = jsonreader_new();
    if (!r) {
        why = "out of memory";
        return nullptr;
    }
    atom value{};
    // Starting as A_NOTHING lets the code below tell a parse that produced no value from one that
    // produced a value of the wrong kind.
    value.a_type = A_NOTHING;
    t_max_err err = jsonreader_parse_len(r, text.data(), text.size(), &value);
    dictionary *d = nullptr;
    // The text [1, 2] parses without error but is an array, so it ends as "not a JSON object" and
    // is freed. A dictionary is not freed here: it passes to the caller.
    if (err == 0 && value.a_type == A_OBJ && atomisdictionary(&value)) {
        d = reinterpret_cast<dictionary *>(value.a_w.w_obj);
    } else {
        if (err != 0 || value.a_type == A_NOTHING) {
            char buf[256] = "";
            // This branch is also reached with err 0 and no value, so the reader is marked as
            // failed before it is asked for its message.
            r->result = -1;
            jsonreader_errorstring(r, text.c_str(), buf);
            why = buf[0] ? buf : "not JSON";
        } else {
            why = "not a JSON object";
        }
        tyx::values::free_owned(&value); // an array goes with what it holds
    }
    object_free(r);
    return d;
}

t_max_err write_text(const std::string &text, const char *filename, int16_t path)
{
    t_filehandle f = nullptr;
    int16_t err = path_createsysfile(filename, path, kJsonType, &f);
    if (err || !f)
        return err ? err : -1;
    t_ptr_size count = text.size();
    // When the file already holds exactly this text it is closed untouched and the call counts as
    // a success.
    if (tyx::files::sysfile_holds(f, text.data(), count)) {
        sysfile_close(f);
        return 0;
    }
    t_max_err werr = sysfile_write(f, &count, text.data());
    // Cuts off what is left of a longer old file: with 900 bytes before and 700 now, the last 200
    // old bytes would otherwise follow the new JSON and spoil it.
    if (!werr)
        werr = sysfile_seteof(f, text.size());
    sysfile_close(f);
    return werr;
}

// The dictionary as the JSON writer writes it.
bool json_of(dictionary *d, std::string &out)
{
    jsonwriter *w = jsonwriter_new();
    if (!w)
        return false;
    bool ok = jsonwriter_writedictionary(w, d) == 0;
    t_handle h = nullptr;
    // Success needs a non-null output as well as a zero result; out is assigned in that case only.
    if (ok && jsonwriter_getoutput(w, &h) == 0 && h && *h)
        out = *h;
    else
        ok = false;
    object_free(w);
    return ok;
}

// Reads a property of an attribute, such as its "save", as a number. A property that is missing or
// has no atoms gives 0, so an attribute without "save" counts as not saved.
t_atom_long property_long(void *x, symbol *name, const char *meta)
{
    t_atom_long count = 0;
    atom *atoms = nullptr;
    t_atom_long v = 0;
    if (object_attr_attr_getvalueof(x, name, gensym(meta), &count, &atoms) == 0 && count > 0)
        v = atom_getlong(atoms);
    if (atoms)
        sysmem_freeptr(atoms);
    return v;
}

// Whether x's value of the attribute equals the class prototype's.
bool at_prototype(void *x, symbol *name)
{
    dictionary *proto = dictionary_prototypefromclass(object_class(x));
    t_atom_long pc = 0;
    atom *pv = nullptr;
    // With no prototype value to compare against the answer is false, so a save with flag 2 keeps
    // the attribute.
    if (!proto || dictionary_getatoms(proto, name, &pc, &pv) != 0)
        return false;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    bool same = false;
    // Values of different length differ without a look at their atoms; two empty values are equal.
    if (object_attr_getvalueof(x, name, &count, &atoms) == 0 && count == pc) {
        same = true;
        for (t_atom_long i = 0; i < count && same; i++)
            same = atom_equal(atoms + i, pv + i) != 0;
    }
    // Only the object's value is freed here. The atoms in pv belong to the prototype dictionary.
    if (atoms)
        sysmem_freeptr(atoms);
    return same;
}

} // namespace

namespace tyx::prefs {

t_max_err write_dictionary(dictionary *d, const char *filename, int16_t path)
{
    std::string text;
    if (!d || !filename || !json_of(d, text))
        return -1;
    return write_text(text, filename, path);
}

// Every failure comes back as -1 with *d null; the parser's reason is dropped, so a caller who
// wants it told must use preferences_restore.
t_max_err read_dictionary(const char *filename, int16_t path, dictionary **d)
{
    if (!d)
        return -1;
    *d = nullptr;
    std::string text, why;
    if (!filename || read_text(filename, path, text) != 0)
        return -1;
    *d = parse_object(text, why);
    return *d ? 0 : -1;
}

void file_putback()
{
    // Freeing has to come before the reset, which wipes the only pointer to the dictionary. The
    // section goes with it.
    if (g_file.file)
        object_free(g_file.file);
    tyx::putback(g_file);
}

} // namespace tyx::prefs

extern "C" {

t_max_err preferences_savefile(void *x, symbol *section, const char *filename, int16_t path,
                               t_atom_long flags)
{
    if (!x || !section || !filename)
        return -1;
    dictionary *d = dictionary_new();
    dictionary *sub = dictionary_new();
    if (!d || !sub) {
        // Neither dictionary holds the other yet, so each one that was made is freed separately.
        if (d)
            object_free(d);
        if (sub)
            object_free(sub);
        return -1;
    }
    t_atom_long n = 0;
    symbol **names = nullptr;
    object_attr_getnames(x, &n, &names);
    for (t_atom_long i = 0; i < n; i++) {
        symbol *name = names[i];
        // The two flags combine: 0 takes attributes with a nonzero "save", 1 takes all, 2 takes
        // saved ones that differ from the prototype, and 3 takes all that differ.
        if (!(flags & 1) && property_long(x, name, "save") == 0)
            continue;
        if ((flags & 2) && at_prototype(x, name))
            continue;
        dictionary_appendattribute(sub, name, name, x);
    }
    if (names)
        sysmem_freeptr(names);
    // From here sub belongs to d, and freeing d is enough for both.
    dictionary_appenddictionary(d, section, reinterpret_cast<object *>(sub));
    std::string text;
    t_max_err err = json_of(d, text) ? write_text(text, filename, path) : -1;
    object_free(d);
    if (err)
        error("error %d writing %s", static_cast<int>(err), filename);
    return err;
}

t_max_err preferences_restore(void *x, const char *filename, symbol *section, int16_t path,
                              dictionary **file, dictionary **sectiondict, char *damaged)
{
    if (file)
        *file = nullptr;
    if (sectiondict)
        *sectiondict = nullptr;
    if (!x || !filename || !section)
        return -1;
    std::string text;
    int rerr = read_text(filename, path, text);
    if (rerr == 1)
        return -1; // no file: nothing to say
    std::string why;
    dictionary *d = rerr == 0 ? parse_object(text, why) : nullptr;
    if (rerr != 0)
        why = "it cannot be read";
    object *sub = nullptr;
    // The section is part of d, so sub must not be used after d is freed. Setting d to null sends
    // this case into the same warning as unreadable or malformed text.
    if (d && (dictionary_getdictionary(d, section, &sub) != 0 || !sub)) {
        why = std::string("it has no \"") + section->s_name + "\"";
        object_free(d);
        d = nullptr;
    }
    if (!d) {
        object_warn(nullptr, "%s: %s; the defaults are used and the file is kept as %s.damaged",
                    filename, why.c_str(), filename);
        // Only the flag is set here. The file keeps its name until preferences_shutdown renames
        // it.
        if (damaged)
            *damaged = 1;
        return -1;
    }
    auto *sec = reinterpret_cast<dictionary *>(sub);
    t_atom_long n = 0;
    symbol **keys = nullptr;
    dictionary_getkeys(sec, &n, &keys);
    for (t_atom_long i = 0; i < n; i++) {
        symbol *key = keys[i];
        // Only plain values: a nested object or array of objects is no
        // setting of this system's, and nothing may point into the file.
        t_atom_long count = 0;
        atom *atoms = nullptr;
        if (dictionary_getatoms(sec, key, &count, &atoms) != 0)
            continue;
        bool plain = true;
        for (t_atom_long k = 0; k < count && plain; k++)
            plain = atoms[k].a_type != A_OBJ;
        // One object among the atoms drops the whole key; the remaining keys are still applied.
        if (!plain)
            continue;
        // A key unknown to the object first gets an attribute of type "atom", marked as belonging
        // to this instance, and then takes its value by the same call as a known one.
        if (!object_attr_get(x, key)) {
            void *attr = attribute_new(key->s_name, gensym("atom"), 0, nullptr, nullptr);
            if (!attr)
                continue;
            // A name the object refuses (the empty one) leaves the new
            // attribute ours to free.
            if (object_addattr(x, attr) != 0) {
                object_free(attr);
                continue;
            }
            object_attr_addattr_parse(x, key->s_name, "instanceattr", gensym("long"), 0, "1");
        }
        object_attr_setvalueof(x, key, count, atoms);
    }
    if (keys)
        dictionary_freekeys(sec, n, keys);
    // The section handed back lives inside d, so it is valid only as long as the caller keeps the
    // file dictionary.
    if (file)
        *file = d;
    else
        object_free(d);
    if (sectiondict)
        *sectiondict = sec;
    return 0;
}

t_max_err preferences_writedictionary(dictionary *d, const char *filename)
{
    int16_t folder = 0;
    if (!d || !filename || preferences_path(nullptr, 1, &folder) != 0)
        return -1;
    return tyx::prefs::write_dictionary(d, filename, folder);
}

t_max_err preferences_readdictionary(const char *filename, dictionary **d)
{
    if (!d)
        return -1;
    *d = nullptr;
    int16_t folder = 0;
    if (!filename || preferences_path(nullptr, 0, &folder) != 0)
        return -1;
    return tyx::prefs::read_dictionary(filename, folder, d);
}

// Answers from the section as read at start-up, not from the live attributes, so a setting changed
// since then still shows its old value. Without a restored section the result is -1.
t_max_err preferences_getatomforkey(symbol *key, atom *value)
{
    if (!key || !value || !g_file.section)
        return -1;
    return dictionary_getatom(g_file.section, key, value) == 0 ? 0 : -1;
}

void preferences_startup(void)
{
    // Set before anything can fail: when there is no file yet, shut-down must still write the
    // first one.
    g_file.started = true;
    int16_t folder = 0;
    void *x = options_object();
    if (!x || preferences_path(nullptr, 1, &folder) != 0)
        return;
    // A missing file and a damaged one both lead to the defaults; only g_file.damaged keeps them
    // apart for shut-down.
    if (preferences_restore(x, PREFERENCES_FILENAME, gensym("preferences"), folder, &g_file.file,
                            &g_file.section, &g_file.damaged) != 0)
        preferences_defaults();
}

void preferences_shutdown(void)
{
    // Without start-up the object never took in the file's settings, and writing now would replace
    // them.
    if (!g_file.started)
        return;
    int16_t folder = 0;
    void *x = options_object();
    if (x && preferences_path(nullptr, 1, &folder) == 0) {
        // The order matters. An earlier ".damaged" file is deleted so that its name is free, and
        // the rename comes before the save, which writes under the original name. Only the latest
        // damaged file is kept.
        if (g_file.damaged) {
            std::string aside = std::string(PREFERENCES_FILENAME) + ".damaged";
            path_deletefile(aside.c_str(), folder);
            path_renamefile(PREFERENCES_FILENAME, folder, aside.c_str());
        }
        preferences_savefile(x, gensym("preferences"), PREFERENCES_FILENAME, folder, 0);
    }
    // This also clears started, so a second shut-down returns at once and writes nothing.
    tyx::prefs::file_putback();
}

} // extern "C"
