// Dictionaries read from and written to JSON files.
#include <cstdio>
#include <cstring>
#include <string>

#include "files/json/jsonreader_internal.h"
#include "files/json/jsonwriter_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"
#include "files/fileops/sysfile_internal.h"

namespace {

// Frees what it holds when it goes.
struct OpenFile {
    t_filehandle f = nullptr;
    ~OpenFile()
    {
        if (f)
            sysfile_close(f);
    }
};

struct Owned {
    object *o = nullptr;
    ~Owned()
    {
        if (o)
            object_free(o);
    }
};

} // namespace

extern "C" {

t_max_err dictionary_read(const char *filename, int16_t path, dictionary **d)
{
    if (!d)
        return -1;
    *d = nullptr;
    if (!filename)
        return -1;
    OpenFile file;
    if (int16_t err = path_opensysfile(filename, path, &file.f, PATH_PERM_READ))
        return err;
    t_ptr_size length = 0;
    t_max_err err = sysfile_geteof(file.f, &length);
    if (err != 0)
        return err;
    // The text with a zero byte after it, which the reader does not count.
    std::string text(static_cast<size_t>(length), '\0');
    if (length > 0 && (err = sysfile_read(file.f, &length, text.data())) != 0)
        return err;
    text.resize(static_cast<size_t>(length));
    Owned reader{reinterpret_cast<object *>(jsonreader_new())};
    if (!reader.o)
        return -1;
    auto *r = reinterpret_cast<jsonreader *>(reader.o);
    atom result;
    atom_setobj(&result, nullptr);
    err = jsonreader_parse_len(r, text.c_str(), length, &result);
    char why[256] = "";
    if (err != 0)
        jsonreader_errorstring(r, text.c_str(), why);
    else if (!atom_getobj(&result)) {
        // A text that ends before its value does is no dictionary either; the
        // reader stops there without a failure of its own.
        std::snprintf(why, sizeof why, "%s", "the text ends before its value is complete");
        err = -1;
    }
    if (err != 0)
        post("dictionary_read error in %s:\n%s\n", filename, why);
    auto *value = static_cast<object *>(atom_getobj(&result));
    if (value && object_classname(value) == gensym("dictionary") && err == 0)
        *d = reinterpret_cast<dictionary *>(value);
    else if (value)                       // an array, or what a failed parse left: no dictionary
        tyx::values::free_owned(&result); // with what the array holds
    return err;
}

t_max_err dictionary_write(dictionary *d, const char *filename, int16_t path)
{
    if (!d || !filename)
        return -1;
    Owned writer{reinterpret_cast<object *>(jsonwriter_new())};
    if (!writer.o)
        return -1;
    auto *w = reinterpret_cast<jsonwriter *>(writer.o);
    t_handle text = nullptr;
    t_max_err err = jsonwriter_writedictionary(w, d);
    if (err == 0)
        err = jsonwriter_getoutput(w, &text);
    if (err != 0 || !text)
        return err != 0 ? err : -1;
    OpenFile file;
    if (int16_t e = path_createsysfile(filename, path, TYX_TYPE_JSON, &file.f)) {
        error("error %d writing %s", static_cast<int>(e), filename);
        return e;
    }
    t_ptr_size count = static_cast<t_ptr_size>(std::strlen(*text));
    if (tyx::files::sysfile_holds(file.f, *text, count))
        return 0;
    if (t_max_err e = sysfile_write(file.f, &count, *text))
        return e;
    // An existing file is opened as it is: what a longer text left of it
    // goes.
    return sysfile_seteof(file.f, count);
}

} // extern "C"
