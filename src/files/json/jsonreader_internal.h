// The JSON reader: JSON text into dictionaries, atom arrays and atoms.
//
// An object becomes a dictionary whose members keep the text's order (a later
// duplicate key replaces the earlier member and moves to the end); an array
// an atom array; a member value or element that is a string a string object,
// or, unless it held a \u escape, a separator or dollar atom for ";", ",",
// "$1" to "$9" and "$<digit><other>"; a key the symbol of its text; a number a
// long (no fraction, no exponent) or a float; true, false and null give no
// atom (left out of arrays, an empty atom as a member's value). Numbers are
// read in the C locale; integers beyond 32 bits saturate.
//
// The grammar is the table's, not strict JSON: the top-level value must be an
// object or an array, 0e5 is an error while 0.0e5 and 1. are numbers, TAB,
// LF and CR inside a string are errors while the control bytes 1 to 8, 11,
// 12 and 14 to 31 are dropped wherever they stand, a NUL ends the text, and
// the byte 0xA0 is white space unless it continues a UTF-8 sequence.
// Containers nest at most kJsonMaxDepth deep.
//
// A reader serves one thread at a time. The classes "jsonreader" (methods
// "parse", "parse_len", "errorstring") and "jsonreader_stack_entry" live in
// "nobox".
#pragma once

#include <cstdint>
#include <vector>

#include "tyx/linklist.h"
#include "tyx/types.h"

// The deepest nesting of objects and arrays a text may have; deeper text is
// refused, so that freeing, copying and writing what was read stay within
// the stack.
constexpr int32_t kJsonMaxDepth = 512;

struct jsonreader_stack_entry;

// A patcher document read with its boxes and cords left as text: the spans
// (from the opening to after the closing brace) of every object element of
// the arrays "boxes" and "lines" of the top-level member "patcher", in the
// text's order. Those elements are checked as the rest of the text is, but
// nothing is made of them; invalid: either key was met twice, so that the
// spans do not say what a whole read would keep (so does a second
// "patcher").
struct jsonreader_deferral {
    // Offsets of 32 bits: a text past 4 GB is read whole (invalid). A plain
    // element (see json_plain_end) is built again without a second scan.
    struct span {
        uint32_t begin, end;
        bool plain;
    };
    std::vector<span> boxes, lines;
    bool invalid = false;
    bool seen_patcher = false, seen_boxes = false, seen_lines = false;
    std::vector<span> *filling = nullptr; // the array being read
    const void *array = nullptr;          // its stack entry
    t_ptr_size begin = 0;                 // of the element being passed over
    bool passing_plain = false;           // it was found plain as a whole
};

struct jsonreader {
    object r_ob;
    const char *text;    // borrowed for one parse
    t_ptr_size length;   // bytes to examine
    t_ptr_size position; // after a parse: where it stopped
    int32_t state;       // 0 to 29, or the action code a number ended with
    symbol *pendingkey;  // the member key completed last, or null
    int32_t result;      // of the last parse: 0 or -1
    t_atom_long line;    // 1 for the first line
    t_ptr_size breakpos; // index of the last line break
    t_atom_long column;  // character counter within the line
    int32_t endmode;     // mode of the top entry when the parse ended, -1 for none
    char *token;         // the string or number being read; kept for the next parse
    t_ptr_size toklen;
    t_ptr_size tokcap;
    int32_t escaped; // the current string held a \u escape
    // Beyond the record: the open containers and whether the last parse
    // stopped at the nesting limit; the stack of mode entries by its top
    // entry, each entry linking the one below (null between parses); entries
    // popped, kept for the next push (also by the next parse).
    int32_t depth;
    int32_t toodeep;
    jsonreader_stack_entry *top;
    jsonreader_stack_entry *spare;
    // A read that leaves a patcher's boxes and cords as text: the record it
    // fills (null: everything is made); the depth of the element being passed
    // over (0: none); the position of the character being acted on.
    jsonreader_deferral *defer;
    int32_t skipdepth;
    t_ptr_size at;
    // The symbols of the member keys read last, by a hash of their text: a
    // document's few keys come again in every object.
    symbol *keys[64];
    // Nonzero: every text is read byte by byte, a plain one too (for tests
    // that hold the two readings side by side).
    int32_t noplain;
    // Nonzero for the next parse only: its text is known plain (a span a
    // deferred read found so), built without scanning it again.
    int32_t knownplain;
};

// Stack entry modes.
enum {
    JSON_MODE_DONE = 1,
    JSON_MODE_DICTIONARY = 2,
    JSON_MODE_KEY = 3,
    JSON_MODE_DICTVALUE = 5,
    JSON_MODE_ARRAY = 9
};

struct jsonreader_stack_entry {
    object e_ob;
    jsonreader *reader;
    int32_t mode;
    t_atom_long count;
    atom *atoms; // room for 4 at creation, doubling
    t_atom_long capacity;
    // Beyond the record: the entry below it while it is on the stack, and the
    // next spare entry while it is not.
    jsonreader_stack_entry *below;
    jsonreader_stack_entry *nextspare;
};

// Makes and registers both classes; once. The first jsonreader_new calls it.
void jsonreader_initclass(void);
// A new reader, all fields zero. Freed with object_free.
jsonreader *jsonreader_new(void);
// jsonreader_parse_len with the text's length up to its NUL; -1 for a null
// argument.
t_max_err jsonreader_parse(jsonreader *x, const char *text, atom *out);
// Parses the bytes; on success the top-level value goes into out as an object
// atom (a dictionary or an atom array) that the caller owns. 0 or -1. A text
// that ends before its top-level value is complete returns 0 and leaves out
// alone (so callers set out to an empty atom first and check its type after),
// except that one stopping after a complete value inside an open container
// returns -1. A NUL at index length - 1 is not counted.
t_max_err jsonreader_parse_len(jsonreader *x, const char *text, t_ptr_size length, atom *out);
// Describes the last parse's failure in buffer (256 characters, cut to fit):
// "error: none" after a success, else "<what>: line=<n>, char=<n>,
// text='...<up to 64 bytes before the stop and the byte there>'". The text
// must be the one just parsed. Always 0.
t_max_err jsonreader_errorstring(jsonreader *x, const char *text, char *buffer);

// Reads a whole JSON document. 0 and the top-level value in out (owned by the
// caller); otherwise -1 and two error rows: "error parsing patcher file
// <name>" and the reader's description. A text that ends before its value is
// complete, an empty one included, is such a failure. For the patcher loader
// and the reading of dictionary files.
t_max_err jsonreader_parsedocument(const char *name, const char *text, t_ptr_size length,
                                   atom *out);

// As jsonreader_parsedocument, with a reader the caller keeps for several
// documents (its buffers are then allocated once); r serves one thread at a
// time.
t_max_err jsonreader_parsedocument_with(jsonreader *r, const char *name, const char *text,
                                        t_ptr_size length, atom *out);

// As jsonreader_parsedocument_with, for a text a deferred read found to be
// one plain element (its span's plain flag): built without a second scan.
t_max_err jsonreader_parsedocument_plain(jsonreader *r, const char *name, const char *text,
                                         t_ptr_size length, atom *out);

// As jsonreader_parsedocument, but the object elements of the document's
// "patcher" "boxes" and "lines" arrays are checked and left as spans of the
// text in defer (their arrays keep only their other elements).
t_max_err jsonreader_parsedeferred(const char *name, const char *text, t_ptr_size length, atom *out,
                                   jsonreader_deferral *defer);

// Skips a balanced section in raw text without parsing it: null when the text
// is null or does not begin with open; else the position after the matching
// close, or null when a NUL or an unclosed quote comes first. Quotes are not
// protected by backslashes.
const char *json_skipsection(const char *text, char open, char close);
const char *json_skipobject(const char *text);
const char *json_skiparray(const char *text);

// The index of the bracket that closes the object or array opening at
// text[open], when everything up to it is plain JSON the reader takes as it stands: strings
// of printable ASCII without escapes, numbers in their strict form, the
// three literals, spaces, tabs and line breaks, and no more than depthleft
// containers nested inside it; seen then says what reading it would have
// left behind. -1 otherwise (the reader then reads it byte by byte, and
// finds any error where it stands).
struct json_plainseen {
    t_atom_long lines;        // line breaks in it, CR LF counting once
    t_ptr_size lastbreak;     // index of the last of them, -1 for none
    t_ptr_size lastkey;       // first byte of the key completed last, or -1
    t_ptr_size lastkeylength; // (-1 too when an empty object closed after it)
};
t_ptr_size json_plain_end(const char *text, t_ptr_size open, t_ptr_size length, int32_t depthleft,
                          json_plainseen *seen);

// Reads a plain text (see jsonplain.cpp) straight into its value, leaving
// the reader's counters as the byte by byte reading would: 1 and the value
// in out; 0 for a text that is not plain (nothing read); -1 when a value
// cannot be made.
int json_parseplain(jsonreader *r, const char *text, t_ptr_size length, atom *out);

// Builds the value of a text known to be one plain object or array, from its
// first byte to its last (a span a deferred read found plain), without
// scanning it again; the reader's position is left at the end, its line
// counters as they were. 1, or -1 when a value cannot be made.
int json_buildplain(jsonreader *r, const char *text, t_ptr_size length, atom *out);

// The pieces both readings share: the symbol of a key's text (NUL ended),
// from the reader's keys when it was read before; the atom of a string
// value's text (NUL ended; escaped: it held a \u escape), false when it
// cannot be made; the atom of a number's text, a long when integral.
symbol *jsonreader_keysymbol(jsonreader *r, const char *t, t_ptr_size length);
bool jsonreader_stringatom(const char *t, bool escaped, atom *out);
atom jsonreader_numberatom(const char *t, t_ptr_size length, bool integral);
// Grows the reader's token buffer to hold at least size bytes; false when it
// cannot.
bool jsonreader_growtoken(jsonreader *r, t_ptr_size size);
