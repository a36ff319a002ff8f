// The JSON writer: dictionaries, atom arrays and atoms into JSON text in a
// growing handle.
//
// There is one form: one dictionary entry per line, indented with TABs (at
// most 512). A nested dictionary's brace follows its key on the key's line
// after the indentation; its closing brace line is followed by the enclosing
// dictionary's ",\n" on a line of its own, or by ", " or " ]" of an enclosing
// array. Arrays stay on one line unless an element is a dictionary. Floats are
// written with "%f" in the C locale, trailing zeros removed down to one digit
// after the point. Strings escape only the double quote, the backslash, and
// backspace, TAB, LF and CR; every other byte is written as it is. A symbol
// that is a lone ";", "," or "$" is written as a \u escape, so that it is not
// read back as a separator or dollar atom.
//
// Values written one after another are concatenated. Class "jsonwriter" in
// "nobox" with the methods "writedictionary", "writeatomarray", "writeatom",
// "getoutput" and "detachoutput".
#pragma once

#include "tyx/memory.h"
#include "tyx/types.h"

struct dictionary;
struct dictionary_entry;
struct atomarray;

struct jsonwriter {
    object w_ob;
    t_atom_long indent; // TABs that begin an indented line
    t_handle output;    // the NUL-terminated text
    t_atom_long length; // characters written so far
    int32_t entryflag;  // an entry was written in the dictionary being written
    int32_t detach;     // freeing the writer leaves the output alone
    // Beyond the record: the output handle's size, kept at hand.
    t_atom_long capacity;
};

// Makes and registers the class; once. The first jsonwriter_new calls it.
void jsonwriter_initclass(void);
// A writer with an empty output; freed with object_free, which frees the
// output unless it was detached.
jsonwriter *jsonwriter_new(void);
t_max_err jsonwriter_writedictionary(jsonwriter *x, dictionary *d);
t_max_err jsonwriter_writeatomarray(jsonwriter *x, atomarray *a);
// 0; -1 for an atom without a JSON form of its own: a separator or dollar atom
// (written as the JSON string of its text), an object that is not a
// dictionary, atom array or string, and any other type (both written as
// null, the latter with a console post).
t_max_err jsonwriter_writeatom(jsonwriter *x, const atom *a);
// Shrinks the output to its text and hands the handle out; the writer still
// owns it unless detached. 0.
t_max_err jsonwriter_getoutput(jsonwriter *x, t_handle *h);
void jsonwriter_detachoutput(jsonwriter *x, t_atom_long flag);

// The steps the above are made of.
void jsonwriter_write(jsonwriter *x, const char *text);
void jsonwriter_writeindent(jsonwriter *x);
void jsonwriter_writeline(jsonwriter *x, const char *text);
void jsonwriter_writestring(jsonwriter *x, const char *text);
void jsonwriter_writeentry(dictionary_entry *entry, jsonwriter *x);
