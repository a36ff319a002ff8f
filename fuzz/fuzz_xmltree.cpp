// The XML tree's node and element calls as a document drives them. The input
// is a document, then a NUL byte, then one call a line ("op arguments") made
// at a cursor that starts at the document and moves through the tree read:
// down, next, prev, last, up, root, attr NAME. The calls read, set and remove
// attributes and node values of every type, add, insert, replace and remove
// children made by the document, edit character data, and print and write
// the tree. After each call every child list must agree with the sibling,
// first and last links and the parents, and every text its length.
// coverage: src/files/xml/xmltree_nodes.cpp src/files/xml/xmltree_elements.cpp
// coverage: src/files/xml/xmltree_charnodes.cpp src/files/xml/xmldocument.cpp
// coverage: src/files/xml/xmlwrite.cpp
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "files/fileops/sysfile_internal.h"
#include "files/xml/xmltree_internal.h"
#include "fuzz_support.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/linklist.h"
#include "tyx/typedcalls.h"

namespace {

// Size of the stack arrays below. Counts the script asks for are clamped to 0..64 and filling
// loops stop at 64, so a call is not told of more room than its array has.
constexpr t_atom_long kRoom = 64;

// One script line, split two ways: rest keeps the arguments with their spacing, for texts, while
// words gives them by index.
struct call {
    std::string op, rest;
    std::vector<std::string> words; // the arguments split at spaces
};

// "set a 1 2" gives op "set", rest "a 1 2" and the words "a", "1", "2". Without a space the whole
// line is the op, and rest and words stay empty.
call parse_line(const std::string &line)
{
    call c;
    size_t sp = line.find(' ');
    c.op = line.substr(0, sp);
    c.rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    std::istringstream in(c.rest);
    for (std::string w; in >> w;)
        c.words.push_back(w);
    return c;
}

// A missing word gives dflt, but a word that is there and has no leading digits gives 0, as strtol
// does; the sign is kept, so callers must expect negative numbers.
t_atom_long number(const call &c, size_t i, t_atom_long dflt = 0)
{
    return i < c.words.size() ? std::strtol(c.words[i].c_str(), nullptr, 10) : dflt;
}

// A missing word becomes the symbol of the empty text, so calls can be driven with an empty name.
symbol *word(const call &c, size_t i)
{
    return gensym(i < c.words.size() ? c.words[i].c_str() : "");
}

// The text after the first n words.
std::string after(const call &c, size_t n)
{
    // Each round skips spaces, then a word, then just one space, so further spaces belong to the
    // text: for "a  b" and n = 1 the answer is " b". When the text ends before n words are passed,
    // at becomes npos and the answer is empty.
    size_t at = 0;
    for (size_t i = 0; i < n && at != std::string::npos; ++i) {
        at = c.rest.find_first_not_of(' ', at);
        at = at == std::string::npos ? at : c.rest.find(' ', at);
        at = at == std::string::npos ? at : at + 1;
    }
    return at == std::string::npos ? "" : c.rest.substr(at);
}

// Guards the casts to t_xmltree_charnode here and in the main loop. Types are compared as symbol
// pointers, which works because gensym answers the same symbol for the same text.
bool is_char(t_xmltree_node *n)
{
    return n->n_type == gensym("text") || n->n_type == gensym("comment") ||
           n->n_type == gensym("cdata");
}

// Every list of children against the links, and every text against its length.
void check(t_xmltree_node *x, int depth = 0)
{
    // Bounds the recursion on deeply nested documents; nodes below this depth are not checked.
    if (depth > 4000)
        return;
    // A node without a list counts as having no children, so its first and last links must both be
    // null.
    t_atom_long n = x->n_childnodes ? linklist_getsize(x->n_childnodes) : 0;
    t_xmltree_node *prev = nullptr, *at = x->n_firstchild;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *c = static_cast<t_xmltree_node *>(linklist_getindex(x->n_childnodes, i));
        // The list entry is compared with the link before its fields are trusted: at comes from
        // the first or next-sibling links, c from the list, and both must name the same node at
        // each step.
        if (c != at || c->n_parent != x || c->n_previoussibling != prev)
            __builtin_trap();
        check(c, depth + 1);
        prev = c;
        at = c->n_nextsibling;
    }
    // After the last entry the sibling chain must end as well. With a list of two and a chain of
    // three, at is still the third node here and the run stops; with no children prev is null, and
    // so must n_lastchild be.
    if (at || x->n_lastchild != prev)
        __builtin_trap();
    if (is_char(x)) {
        auto *t = reinterpret_cast<t_xmltree_charnode *>(x);
        // A null text is valid only with length 0.
        if ((t->c_text ? t_atom_long(std::strlen(t->c_text)) : 0) != t->c_length)
            __builtin_trap();
    }
    // Attributes are checked for their parent alone; they are not part of the child chain, and the
    // walk does not go down into them.
    t_atom_long na = x->n_attributes ? linklist_getsize(x->n_attributes) : 0;
    for (t_atom_long i = 0; i < na; ++i) {
        auto *a = static_cast<t_xmltree_node *>(linklist_getindex(x->n_attributes, i));
        if (!a || a->n_parent != x)
            __builtin_trap();
    }
}

// Holds the atoms parsed from a text for the length of one call. The destructor frees the block,
// so an instance must stay a local that is not copied.
struct atoms {
    t_atom_long n = 0;
    atom *av = nullptr;
    explicit atoms(const std::string &text) { atom_setparse(&n, &av, text.c_str()); }
    ~atoms()
    {
        if (av)
            sysmem_freeptr(av);
    }
};

// Makes a node that has no parent yet; the caller must link it or free it. The first word chooses
// the kind and the remaining text is the content.
t_xmltree_node *make(t_xmltree_document *d, const call &c)
{
    std::string kind = c.words.empty() ? "" : c.words[0];
    std::string text = after(c, 1);
    if (kind == "text")
        return &xmltree_document_createtextnode(d, text.c_str())->c_node;
    if (kind == "comment")
        return &xmltree_document_createcomment(d, text.c_str())->c_node;
    if (kind == "cdata")
        return &xmltree_document_createcdatasection(d, text.c_str())->c_node;
    // Any other kind, or none, makes an element named by the text after the first word: "append x
    // item" makes an element "item", and "append" alone one with an empty name.
    return &xmltree_document_createelement(d, gensym(text.c_str()))->e_node;
}

void write_tree(t_xmltree_document *d, t_xmltree_node *from)
{
    static std::string path = fuzz_scratch() + "/tree.xml";
    // Written empty before each use, so that the tree goes to a file holding nothing from an
    // earlier write.
    fuzz_writefile("tree.xml", "", 0);
    t_filehandle f = nullptr;
    if (tyx::files::sysfile_openposix(path, tyx::files::PERM_WRITE, &f) != 0)
        std::abort();
    if (d->d_header) {
        // The header text is allocated by the call and freed here once written. It goes out
        // whatever node the writing starts from, so a subtree gets it too.
        char *h = nullptr;
        xmltree_document_gen_header(d, &h);
        t_ptr_size n = (t_ptr_size)std::strlen(h);
        sysfile_write(f, &n, h);
        sysmem_freeptr(h);
    }
    xmltree_node_write(from, f, 0);
    sysfile_close(f);
}

// The element calls; false when the op is none of them.
bool element_call(t_xmltree_element *e, const call &c)
{
    // Word 0 is the attribute name for the calls here, so values and the room of the array getters
    // start at word 1.
    symbol *name = word(c, 0);
    const std::string &op = c.op;
    symbol *syms[kRoom];
    t_atom_long longs[kRoom];
    t_atom_float floats[kRoom];
    t_atom_long room = number(c, 1, kRoom);
    // "getsyms a 100" asks for 64, "getsyms a -3" for 0, and "getsyms a" for the default 64.
    room = room < 0 ? 0 : room > kRoom ? kRoom : room;
    if (op == "get") {
        // A zero count and a null array ask the getter for a new block, which is then freed here.
        t_atom_long n = 0;
        atom *av = nullptr;
        if (xmltree_element_getattribute(e, name, &n, &av) == 0 && av)
            sysmem_freeptr(av);
    } else if (op == "set") {
        atoms a(after(c, 1));
        xmltree_element_setattribute(e, name, a.n, a.av);
    } else if (op == "setsym") {
        xmltree_element_setattribute_sym(e, name, word(c, 1));
    } else if (op == "setlong") {
        xmltree_element_setattribute_long(e, name, number(c, 1));
    } else if (op == "setfloat") {
        xmltree_element_setattribute_float(e, name, std::strtod(after(c, 1).c_str(), nullptr));
    } else if (op == "setsyms" || op == "setlongs" || op == "setfloats") {
        t_atom_long n = 0;
        // Each word is converted to all three types and the op picks the array to pass. Without
        // values the setter is called with a count of 0.
        for (size_t i = 1; i < c.words.size() && n < kRoom; ++i, ++n) {
            syms[n] = gensym(c.words[i].c_str());
            longs[n] = std::strtol(c.words[i].c_str(), nullptr, 10);
            floats[n] = std::strtod(c.words[i].c_str(), nullptr);
        }
        if (op == "setsyms")
            xmltree_element_setattribute_sym_array(e, name, n, syms);
        else if (op == "setlongs")
            xmltree_element_setattribute_long_array(e, name, n, longs);
        else
            xmltree_element_setattribute_float_array(e, name, n, floats);
    } else if (op == "getsym") {
        xmltree_element_getattribute_sym(e, name);
    } else if (op == "getlong") {
        xmltree_element_getattribute_long(e, name);
    } else if (op == "getfloat") {
        xmltree_element_getattribute_float(e, name);
    } else if (op == "getsyms") {
        xmltree_element_getattribute_sym_array(e, name, room, syms);
    } else if (op == "getlongs") {
        xmltree_element_getattribute_long_array(e, name, room, longs);
    } else if (op == "getfloats") {
        xmltree_element_getattribute_float_array(e, name, room, floats);
    } else if (op == "unset") {
        xmltree_element_removeattribute(e, name);
    } else if (op == "unsetnode") {
        // The lookup result is passed on untested, so the removal is also driven with a name the
        // element does not have.
        xmltree_element_removeattributenode(e, xmltree_element_getattributenode(e, name));
    } else if (op == "newattr") {
        auto *doc = reinterpret_cast<t_xmltree_document *>(e->e_node.n_ownerdocument);
        // An element without an owner document gets a free-standing attribute, whose name has to
        // be set by hand because attribute_new takes none.
        t_xmltree_attribute *a =
            doc ? xmltree_document_createattribute(doc, name) : xmltree_attribute_new();
        if (!doc && a)
            a->a_node.n_name = name;
        if (a) {
            xmltree_node_setnodevalasstring(&a->a_node, after(c, 1).c_str());
            // The element takes the attribute over only on success; after a refusal it is still
            // ours and must be freed.
            if (xmltree_element_setattributenode(e, a) != 0)
                object_free(a);
        }
    } else if (op == "tag") {
        if (linklist *l = xmltree_element_getelementsbytagname(&e->e_node, name))
            object_free(l);
    } else if (op == "is") {
        xmltree_element_symcompare(e, name);
    } else {
        // Lets the main loop offer the same line to the next handler.
        return false;
    }
    return true;
}

// The value calls of every node; false when the op is none of them.
bool value_call(t_xmltree_node *x, const call &c)
{
    const std::string &op = c.op;
    symbol *syms[kRoom];
    t_atom_long longs[kRoom];
    t_atom_float floats[kRoom];
    // No name comes first here, so the room is word 0, where element_call has it in word 1.
    t_atom_long room = number(c, 0, kRoom);
    room = room < 0 ? 0 : room > kRoom ? kRoom : room;
    if (op == "value") {
        atoms a(c.rest);
        xmltree_node_nodevalue(x, nullptr, a.n, a.av);
    } else if (op == "nodevalue") {
        atoms a(c.rest);
        // Sets the same value through the attribute layer, by name, instead of calling the node's
        // setter directly.
        object_attr_setvalueof(x, gensym("nodevalue"), a.n, a.av);
    } else if (op == "valtext") {
        xmltree_node_setnodevalasstring(x, c.rest.c_str());
    } else if (op == "getvalue") {
        atom mine[kRoom];
        t_atom_long n = room;
        // "getvalue 0" passes a null array, so the getter allocates and the block is freed below;
        // "getvalue 8" passes the stack array with room for 8, which must not be freed.
        atom *av = room ? mine : nullptr;
        if (xmltree_node_getnodevalue(x, nullptr, &n, &av) == 0 && !room && av)
            sysmem_freeptr(av);
        else if (room && n > room)
            __builtin_trap(); // more than the caller's array holds
    } else if (op == "getvaltext") {
        char mine[kRoom];
        t_atom_long n = room;
        char *t = room ? mine : nullptr;
        if (xmltree_node_getnodevalasstring(x, &n, &t) == 0) {
            // The terminator has to fit too: with a room of 8 the text may have at most 7
            // characters. The array is read only after success, since a failed call may have left
            // it unset.
            if (!room && t)
                sysmem_freeptr(t);
            else if (room && (n > room || std::strlen(mine) >= size_t(room)))
                __builtin_trap();
        }
    } else if (op == "valsym") {
        xmltree_node_nodevalue_sym(x, word(c, 0));
    } else if (op == "vallong") {
        xmltree_node_nodevalue_long(x, number(c, 0));
    } else if (op == "valfloat") {
        xmltree_node_nodevalue_float(x, std::strtod(c.rest.c_str(), nullptr));
    } else if (op == "valsyms" || op == "vallongs" || op == "valfloats") {
        t_atom_long n = 0;
        for (size_t i = 0; i < c.words.size() && n < kRoom; ++i, ++n) {
            syms[n] = gensym(c.words[i].c_str());
            longs[n] = std::strtol(c.words[i].c_str(), nullptr, 10);
            floats[n] = std::strtod(c.words[i].c_str(), nullptr);
        }
        if (op == "valsyms")
            xmltree_node_nodevalue_sym_array(x, n, syms);
        else if (op == "vallongs")
            xmltree_node_nodevalue_long_array(x, n, longs);
        else
            xmltree_node_nodevalue_float_array(x, n, floats);
    } else if (op == "getvalsym") {
        xmltree_node_getnodevalue_sym(x);
    } else if (op == "getvallong") {
        xmltree_node_getnodevalue_long(x);
    } else if (op == "getvalfloat") {
        xmltree_node_getnodevalue_float(x);
    } else if (op == "getvalsyms") {
        xmltree_node_getnodevalue_sym_array(x, room, syms);
    } else if (op == "getvallongs") {
        xmltree_node_getnodevalue_long_array(x, room, longs);
    } else if (op == "getvalfloats") {
        xmltree_node_getnodevalue_float_array(x, room, floats);
    } else {
        return false;
    }
    return true;
}

// The character-data calls; false when the op is none of them.
bool data_call(t_xmltree_charnode *t, const call &c)
{
    const std::string &op = c.op;
    if (op == "adddata") {
        xmltree_charnode_appenddata(t, c.rest.c_str());
    } else if (op == "insdata") {
        // Offsets and counts go through as written, negative or past the end of the text, because
        // coping with them is the callee's part.
        xmltree_charnode_insertdata(t, number(c, 0), after(c, 1).c_str());
    } else if (op == "deldata") {
        xmltree_charnode_deletedata(t, number(c, 0), number(c, 1));
    } else if (op == "repdata") {
        xmltree_charnode_replacedata(t, number(c, 0), number(c, 1), after(c, 2).c_str());
    } else if (op == "subdata") {
        t_atom_long count = number(c, 1);
        if (char *s = xmltree_charnode_substringdata(t, number(c, 0), count)) {
            // The answer may be shorter than asked, or null, but not longer. A negative count sets
            // no limit to compare with.
            if (count >= 0 && t_atom_long(std::strlen(s)) > count)
                __builtin_trap();
            sysmem_freeptr(s);
        }
    } else {
        return false;
    }
    return true;
}

// The tree calls at the cursor, which may move it.
void tree_call(t_xmltree_document *d, t_xmltree_node *&cur, const call &c)
{
    const std::string &op = c.op;
    t_xmltree_node *doc = &d->d_node;
    // A move whose target is null matches no later branch either, so the cursor stays and is never
    // null.
    if (op == "down" && cur->n_firstchild) {
        cur = cur->n_firstchild;
    } else if (op == "last" && cur->n_lastchild) {
        // Goes to the last child of the cursor, not to its last sibling.
        cur = cur->n_lastchild;
    } else if (op == "next" && cur->n_nextsibling) {
        cur = cur->n_nextsibling;
    } else if (op == "prev" && cur->n_previoussibling) {
        cur = cur->n_previoussibling;
    } else if (op == "up" && cur->n_parent) {
        cur = cur->n_parent;
    } else if (op == "root") {
        cur = doc;
    } else if (op == "attr" && cur->n_type == gensym("element")) {
        // The type test must come before the cast. From the attribute, "up" leads back to the
        // element, since an attribute's parent is its element.
        if (t_xmltree_attribute *a = xmltree_element_getattributenode(
                reinterpret_cast<t_xmltree_element *>(cur), word(c, 0)))
            cur = &a->a_node;
    } else if (op == "remove" && cur != doc && cur->n_parent) {
        // The parent is read before the removal, as the node may be gone afterwards. Moving the
        // cursor there keeps it inside the tree; the document node itself cannot be removed.
        t_xmltree_node *p = cur->n_parent;
        // Attributes are held in a list apart from the children, so they need their own removal
        // call.
        if (cur->n_type == gensym("attribute"))
            xmltree_element_removeattributenode(reinterpret_cast<t_xmltree_element *>(p),
                                                reinterpret_cast<t_xmltree_attribute *>(cur));
        else
            xmltree_node_removechild(p, cur);
        cur = p;
    } else if (op == "removefirst") {
        // The first child may be null here, which drives the call with nothing to remove. The
        // cursor stays valid, as it is the parent.
        xmltree_node_removechild(cur, cur->n_firstchild);
    } else if (op == "clear") {
        xmltree_node_removeallchildren(cur);
    } else if (op == "append" || op == "insert" || op == "replace") {
        t_xmltree_node *n = make(d, c);
        // Insert puts the new node before the second child: between a and b for children a, b.
        // With one child or none the reference node is null.
        t_xmltree_node *first = cur->n_firstchild;
        // Stays -1 when "replace" finds no child to replace, so the unused node is freed below
        // like a refused one.
        t_max_err e = -1;
        if (op == "append")
            e = xmltree_node_appendchild(cur, n);
        else if (op == "insert")
            e = xmltree_node_insertbefore(cur, n, first ? first->n_nextsibling : nullptr);
        else if (first)
            e = xmltree_node_replacechild(cur, n, first);
        if (e)
            object_free(n);
    } else if (op == "has") {
        if (xmltree_node_haschildnodes(cur) != (cur->n_firstchild != nullptr))
            __builtin_trap();
    } else if (op == "tag") {
        // Searches from the document. It is reached when the cursor is not on an element, because
        // element_call takes "tag" first there.
        if (linklist *l = xmltree_document_getelementsbytagname(d, word(c, 0)))
            object_free(l);
    } else if (op == "header") {
        xmltree_document_createheader(d, word(c, 0));
    } else if (op == "pi") {
        xmltree_document_createprocessinginstruction(d, word(c, 0), gensym(after(c, 1).c_str()));
    } else if (op == "print") {
        xmltree_node_print(cur, 0);
    } else if (op == "write") {
        write_tree(d, cur);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    // The static initialiser runs the set-up once per process, however many inputs follow.
    static bool made = [] {
        xmltree_init();
        return true;
    }();
    (void)made;
    // Together with the limit of 256 calls this bounds the work of one input, since the whole tree
    // is walked after each call.
    if (size > 1 << 16)
        return 0;
    const auto *nul = static_cast<const uint8_t *>(std::memchr(data, 0, size));
    // For "<a/>", a NUL and "down", size is 9 and docsize 4, which leaves 9 - 4 - 1 = 4 bytes of
    // script. Without a NUL all of the input is the document and the script is empty.
    size_t docsize = nul ? size_t(nul - data) : size;
    t_xmltree_document *d = xmltree_document_new();
    // The result is ignored on purpose: whatever tree a malformed document leaves must still pass
    // the check and take the calls. The length is passed because the input need not end in a NUL.
    xmltree_document_parse(d, reinterpret_cast<const char *>(data), (t_ptr_size)docsize,
                           "fuzz.xml");
    check(&d->d_node);
    std::string script =
        nul ? std::string(reinterpret_cast<const char *>(nul + 1), size - docsize - 1)
            : std::string();
    t_xmltree_node *cur = &d->d_node;
    std::istringstream lines(script);
    int calls = 0;
    for (std::string line; std::getline(lines, line) && calls < 256; ++calls) {
        call c = parse_line(line);
        bool done = false;
        // The handlers are tried from the most specific to the most general, and the first that
        // knows the op ends the search. The type tests are what make the casts valid; only
        // tree_call moves the cursor, so cur stays the same up to that point.
        if (cur->n_type == gensym("element"))
            done = element_call(reinterpret_cast<t_xmltree_element *>(cur), c);
        if (!done && is_char(cur))
            done = data_call(reinterpret_cast<t_xmltree_charnode *>(cur), c);
        if (!done)
            done = value_call(cur, c);
        if (!done)
            tree_call(d, cur, c);
        // Starts from the document, not the cursor, so damage a call does elsewhere in the tree is
        // found right after that call.
        check(&d->d_node);
    }
    xmltree_document_print(d);
    object_free(d);
    console_takerows();
    return 0;
}
