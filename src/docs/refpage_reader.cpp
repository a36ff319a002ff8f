// The reference-page reader: a page's mixed content flattened to plain text,
// and the page turned into a dictionary of its digest, description,
// arguments, messages, attributes and related pages.
#include "docs/refpage_internal.h"

#include <cstring>

#include "docs/refpage_xml.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::docs;

namespace {

// Loads a reference page by object name, or takes one already parsed, and builds nested
// dictionaries from it. Control runs from object_refpage_getdictionary through
// object_refpage_dictionary_fromdocument to one builder per section, and append_sub then stores
// the section or drops it when empty. Digests and descriptions pass through refpage_flatten, which
// walks an element recursively and appends to a single string. That string is the state the
// flattening steps share: its last character decides whether more white space is wanted.
symbol *sym(const char *s) { return gensym(s); }

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Empty output counts as ending in white space, so leading blanks are dropped and no separator is
// put before the first word.
bool ends_white(const std::string &out) { return out.empty() || is_white(out.back()); }

// One text node into the output by the copying rules.
void flatten_text(const char *t, std::string &out)
{
    // Traced example: "a ,", a line end and "  b" first give "a ", then the comma takes the
    // blank's place for "a,", then the line end and its indentation become one space, giving "a,
    // b".
    for (const char *p = t; *p;) {
        char c = *p;
        if (c == '\r' || c == '\n') {
            // The line ends: its indentation goes, one space stands for it.
            while (*p && is_white(*p))
                ++p;
            // White space that runs to the end of the node leaves no space behind when it starts
            // with a line end.
            if (*p && !ends_white(out))
                out += ' ';
            // p already stands on the next unread character or on the terminating zero, so the
            // step at the loop's end must be skipped.
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (!ends_white(out))
                out += ' ';
        } else if (c == ',') {
            // The comma overwrites one white character, which may also be a line break that an
            // earlier br or p put into the output.
            if (!out.empty() && is_white(out.back()))
                out.back() = ',';
            else
                out += ',';
        } else {
            out += c;
        }
        ++p;
    }
}

// Recursion appends to the same string, so the white-space tests also see what earlier nodes left
// there. The node types are compared by pointer, which works because gensym gives one symbol per
// spelling.
void flatten_children(const t_xmltree_node *node, std::string &out)
{
    static symbol *const s_text = sym("text");
    static symbol *const s_cdata = sym("cdata");
    static symbol *const s_br = sym("br");
    static symbol *const s_p = sym("p");
    for (t_xmltree_node *c = node->n_firstchild; c; c = c->n_nextsibling) {
        if (c->n_type == s_text || c->n_type == s_cdata) {
            flatten_text(xml::char_text(c), out);
        } else if (xml::is_tag(c, s_br)) {
            out += '\n';
        } else if (xml::is_tag(c, s_p)) {
            // A paragraph gets its break behind it and nothing in front, so a flattened element
            // that ends in a p keeps two trailing line breaks.
            flatten_children(c, out);
            out += "\n\n";
        } else {
            // Other tags are set off from the text before them but not from the text after: "a",
            // an element holding "b", then "c" gives "a bc". A comment node also lands here and
            // adds at most this space, since its own text is not copied.
            if (!ends_white(out))
                out += ' ';
            flatten_children(c, out);
        }
    }
}

void append_text(dictionary *d, const char *key, t_xmltree_node *element)
{
    // A missing element leaves the key out, while one that is present but empty stores an empty
    // string.
    if (element)
        dictionary_appendstring(d, sym(key), refpage_flatten(element).c_str());
}

// The digest and description children of an element, when it has them.
void append_texts(dictionary *d, t_xmltree_node *element)
{
    // Looks at direct children only, so a method without a digest does not pick up one that sits
    // deeper, inside its arguments.
    append_text(d, "digest", xml::first_child(element, sym("digest")));
    append_text(d, "description", xml::first_child(element, sym("description")));
}

void append_sub(dictionary *d, const char *key, dictionary *sub)
{
    // Takes over sub in both cases: it is either handed to d or freed here, so the caller must not
    // use it afterwards.
    if (dictionary_getentrycount(sub) > 0)
        dictionary_appenddictionary(d, sym(key), reinterpret_cast<object *>(sub));
    else
        object_free(sub);
}

symbol *key_of(const std::vector<atom> &a)
{
    // Only the first atom counts. Null means the attribute is missing or has no value; a first
    // atom that is not a symbol is turned into its text, so the long 3 becomes the symbol "3".
    if (a.empty())
        return nullptr;
    if (atom_gettype(&a[0]) == A_SYM)
        return atom_getsym(&a[0]);
    return sym(atom_string(&a[0]));
}

dictionary *objargs(t_xmltree_node *list)
{
    dictionary *d = dictionary_new();
    for (t_xmltree_node *e : xml::children(list, sym("objarg"))) {
        symbol *key = key_of(xml::attr_atoms(e, sym("name")));
        // Entries without a usable key are skipped before v is created, so there is nothing to
        // free on this path.
        if (!key || !key->s_name[0])
            continue;
        dictionary *v = dictionary_new();
        // The key is the first atom of the name, while this keeps the whole text: the two atoms
        // foo and bar give the key "foo" and the fullname "foo bar".
        dictionary_appendstring(v, sym("fullname"), xml::attr_text(e, sym("name")).c_str());
        std::string type = xml::attr_text(e, sym("type"));
        if (!type.empty())
            dictionary_appendsym(v, sym("type"), sym(type.c_str()));
        // The number is stored as it stands, so 2 stays 2 here, whereas method_args folds any
        // nonzero value to 1.
        dictionary_appendlong(v, sym("optional"), xml::attr_long(e, sym("optional")));
        append_texts(v, e);
        dictionary_appenddictionary(d, key, reinterpret_cast<object *>(v));
    }
    return d;
}

dictionary *method_args(t_xmltree_node *method)
{
    dictionary *d = dictionary_new();
    // A method without an arglist makes first_child return null, which children answers with an
    // empty vector. The dictionary then stays empty and append_sub drops it.
    for (t_xmltree_node *e : xml::children(xml::first_child(method, sym("arglist")), sym("arg"))) {
        std::string id = xml::attr_text(e, sym("id"));
        dictionary *v = dictionary_new();
        dictionary_appendsym(v, sym("name"), sym(xml::attr_text(e, sym("name")).c_str()));
        dictionary_appendsym(v, sym("type"), sym(xml::attr_text(e, sym("type")).c_str()));
        dictionary_appendlong(v, sym("optional"), xml::attr_long(e, sym("optional")) ? 1 : 0);
        dictionary_appenddictionary(d, sym(id.c_str()), reinterpret_cast<object *>(v));
    }
    return d;
}

dictionary *methods(t_xmltree_node *list)
{
    dictionary *d = dictionary_new();
    for (t_xmltree_node *e : xml::children(list, sym("method"))) {
        std::string name = xml::attr_text(e, sym("name"));
        if (name.empty())
            continue;
        dictionary *v = dictionary_new();
        append_texts(v, e);
        std::vector<atom> inlet = xml::attr_atoms(e, sym("inlet"));
        // A missing inlet is written as 0; otherwise all its atoms are kept, so several inlets
        // stay a list.
        if (inlet.empty())
            dictionary_appendlong(v, sym("inlet"), 0);
        else
            dictionary_appendatoms(v, sym("inlet"), static_cast<t_atom_long>(inlet.size()),
                                   inlet.data());
        append_sub(v, "args", method_args(e));
        dictionary_appenddictionary(d, sym(name.c_str()), reinterpret_cast<object *>(v));
    }
    return d;
}

dictionary *attributes(t_xmltree_node *list, bool jboxpage)
{
    dictionary *d = dictionary_new();
    for (t_xmltree_node *e : xml::children(list, sym("attribute"))) {
        std::string name = xml::attr_text(e, sym("name"));
        if (name.empty())
            continue;
        bool left_out = false;
        std::vector<atom> def;
        bool has_default = false;
        // No tag is given, so each element child is read whatever it is called; its name attribute
        // says what it means.
        for (t_xmltree_node *m : xml::children(xml::first_child(e, sym("attributelist")))) {
            std::string meta = xml::attr_text(m, sym("name"));
            // The mere presence of these entries leaves the attribute out; their values are not
            // looked at. jboxattr does so on pages other than the jbox page itself.
            if (meta == "alias" || meta == "invisible" || (meta == "jboxattr" && !jboxpage))
                left_out = true;
            else if (meta == "default" && xml::has_attr(m, sym("value"))) {
                // With several defaults the last one wins, and a last one without atoms clears
                // has_default again.
                def = xml::attr_atoms(m, sym("value"));
                has_default = !def.empty();
            }
        }
        if (left_out)
            continue;
        dictionary *v = dictionary_new();
        append_texts(v, e);
        dictionary_appendsym(v, sym("type"), sym(xml::attr_text(e, sym("type")).c_str()));
        dictionary_appendlong(v, sym("size"), xml::attr_long(e, sym("size")));
        dictionary_appendlong(v, sym("get"), xml::attr_long(e, sym("get")));
        dictionary_appendlong(v, sym("set"), xml::attr_long(e, sym("set")));
        if (has_default)
            dictionary_appendatoms(v, sym("default"), static_cast<t_atom_long>(def.size()),
                                   def.data());
        dictionary_appenddictionary(d, sym(name.c_str()), reinterpret_cast<object *>(v));
    }
    return d;
}

dictionary *seealsos(t_xmltree_node *list)
{
    dictionary *d = dictionary_new();
    for (t_xmltree_node *e : xml::children(list, sym("seealso"))) {
        std::string name = xml::attr_text(e, sym("name"));
        // The names are wanted as keys; the 0 is the same for each of them.
        if (!name.empty())
            dictionary_appendlong(d, sym(name.c_str()), 0);
    }
    return d;
}

// Counts for the work buffer: text, and 1, 2 or 1 for a line break, a
// paragraph or any other node.
t_atom_long length_below(const t_xmltree_node *node)
{
    t_atom_long n = 0;
    for (t_xmltree_node *c = node->n_firstchild; c; c = c->n_nextsibling) {
        // The sum is an upper bound for the flattened size, since flattening shortens text but
        // never lengthens it: "a  b" and a br count 4 + 1 = 5 and flatten to the 4 characters of
        // "a b" and a line break. Comment text is counted too, although at most one space comes of
        // it.
        if (xml::is_tag(c, sym("br")))
            n += 1;
        else if (xml::is_tag(c, sym("p")))
            n += 2 + length_below(c);
        else if (xml::is_element(c) || !*xml::char_text(c))
            n += 1 + length_below(c);
        else
            n += static_cast<t_atom_long>(std::strlen(xml::char_text(c)));
    }
    return n;
}

} // namespace

namespace tyx::docs {

std::string refpage_flatten(t_xmltree_node *element)
{
    std::string out;
    if (element) {
        // This sets capacity, not length; it spares the string from growing during the walk.
        out.reserve(static_cast<size_t>(object_refpage_xmltree_text_length(element)));
        flatten_children(element, out);
    }
    return out;
}

} // namespace tyx::docs

extern "C" {

t_atom_long object_refpage_xmltree_text_length(t_xmltree_node *node)
{
    return node ? length_below(node) : 0;
}

char *object_refpage_xmltree_text_fromelement(t_xmltree_node *element, t_atom_long *length)
{
    // Cleared first, so that each return of null leaves a length of 0.
    if (length)
        *length = 0;
    std::string text = refpage_flatten(element);
    if (text.empty())
        return nullptr;
    // The length includes the terminating zero: "abc" gives 4. The block comes from sysmem_newptr
    // and belongs to the caller.
    auto n = static_cast<t_atom_long>(text.size() + 1);
    char *out = static_cast<char *>(sysmem_newptr(n));
    if (!out)
        return nullptr;
    std::memcpy(out, text.c_str(), static_cast<size_t>(n));
    if (length)
        *length = n;
    return out;
}

dictionary *object_refpage_dictionary_fromdocument(t_xmltree_document *doc, t_atom_long jboxpage)
{
    t_xmltree_node *root = doc ? xml::first_below(&doc->d_node, sym("q81object")) : nullptr;
    if (!root)
        return nullptr;
    dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    std::vector<atom> name = xml::attr_atoms(root, sym("name"));
    symbol *rootname = key_of(name);
    dictionary_appendsym(d, sym("q81object"), rootname ? rootname : sym(""));
    // The root's own digest and description come first in the page.
    append_text(d, "digest", xml::first_below(root, sym("digest")));
    append_text(d, "description", xml::first_below(root, sym("description")));
    // A page without this section yields null here, the builder returns an empty dictionary, and
    // the key is left out. The sections below work the same way.
    append_sub(d, "objargs", objargs(xml::first_below(root, sym("objarglist"))));
    append_sub(d, "methods", methods(xml::first_below(root, sym("methodlist"))));
    append_sub(d, "attributes",
               attributes(xml::first_below(root, sym("attributelist")), jboxpage != 0));
    append_sub(d, "seealsos", seealsos(xml::first_below(root, sym("seealsolist"))));
    return d;
}

dictionary *object_refpage_getdictionary(symbol *name)
{
    symbol *docname = object_refpage_objname2objname(name);
    if (!docname)
        return nullptr;
    t_xmltree_document *doc = xmltree_document_new();
    if (!doc)
        return nullptr;
    // The resolved name, not the one passed in, picks the file: "jbox" gives "jbox.tyxref.xml".
    std::string file = std::string(docname->s_name) + ".tyxref.xml";
    atom a;
    atom_setsym(&a, sym(file.c_str()));
    // A page that does not parse to its end is not read at all.
    dictionary *d = xmltree_document_read(doc, nullptr, 1, &a) == 0
                        ? object_refpage_dictionary_fromdocument(doc, docname == sym("jbox"))
                        : nullptr;
    // Freed whether or not the read succeeded; the dictionary, if there is one, goes to the
    // caller.
    object_free(doc);
    return d;
}

} // extern "C"
