// The attributes section of a generated reference page: each attribute a
// user may read or write, with its type, size and label, the legacy RGB
// aliases of colour attributes, and the meta-attributes it carries.
#include <cstring>
#include <string>
#include <vector>

#include "docs/refpage_internal.h"
#include "docs/refpage_video.h"
#include "docs/refpage_xml.h"
#include "kernel/attributes/attr_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::docs;

namespace {

// Builds the attribute list of a page from the class's attributes, falling back to the instance's
// own table and then to a video object when no names are found. Names taken from a hash table are
// copied and sorted before elements are made, so the page does not follow hash order. For each
// name that passes the filters, access, size and type are read into a small record and written
// onto a new element, then its digest and description are added. Attributes that an attribute
// itself carries become a nested list.
symbol *sym(const char *s) { return gensym(s); }

t_xmltree_node *N(t_xmltree_element *e) { return e ? &e->e_node : nullptr; }

struct facts {
    t_atom_long get = 0, set = 0, size = 0;
    symbol *type = nullptr;
};

// The two flags are reduced to exactly 0 or 1, because they are written to the page as numbers and
// are also tested together to drop attributes that can be neither read nor written.
facts read_facts(void *attr)
{
    facts f;
    f.get = tyx::attrs::ask_flag(attr, sym("usercanget")) ? 1 : 0;
    f.set = tyx::attrs::ask_flag(attr, sym("usercanset")) ? 1 : 0;
    f.size = tyx::attrs::ask_size(attr);
    f.type = object_refpage_attr2tyxtype(tyx::attrs::ask_type(attr));
    return f;
}

// A null element is accepted, so callers can pass on the result of a failed element creation
// unchecked. A missing type is written as an empty type attribute.
void write_facts(t_xmltree_node *e, const facts &f)
{
    auto *el = reinterpret_cast<t_xmltree_element *>(e);
    if (!el)
        return;
    xmltree_element_setattribute_long(el, sym("get"), f.get);
    xmltree_element_setattribute_long(el, sym("set"), f.set);
    xmltree_element_setattribute_sym(el, sym("type"), f.type ? f.type : sym(""));
    xmltree_element_setattribute_long(el, sym("size"), f.size);
}

std::vector<symbol *> table_names(hashtab *t)
{
    std::vector<symbol *> out;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    // The keys are used only when the call succeeded and gave an array; in other cases the result
    // stays empty, which callers read as having no attributes.
    if (t && hashtab_getkeys(t, &n, &keys) == 0 && keys)
        out.assign(keys, keys + n);
    // The array of keys belongs to this function once it is filled. The symbols it points to are
    // not freed, and the returned vector still refers to them.
    sysmem_freeptr(keys);
    return out;
}

void sort_names(std::vector<symbol *> &names)
{
    if (names.size() > 1)
        symbolarray_sort(static_cast<t_atom_long>(names.size()), names.data());
}

// Attributes in these two categories are left out both from the class list and from the video
// list, so a change here affects both.
bool hidden_category(void *attr)
{
    symbol *c = object_attr_getsym(attr, sym("category"));
    return c == sym("OB3D") || c == sym("MOP");
}

void append_text(t_xmltree_document *doc, t_xmltree_node *parent, const char *text)
{
    t_xmltree_charnode *t = xmltree_document_createtextnode(doc, text);
    if (t && xmltree_node_appendchild(parent, &t->c_node) != 0)
        object_free(t);
}

// Returns the element only once it is attached to the parent, which then holds it. If attaching
// fails, the loose element is freed here and null is returned, so the caller has nothing to
// release.
t_xmltree_node *append_element(t_xmltree_document *doc, t_xmltree_node *parent, const char *tag,
                               const char *text)
{
    t_xmltree_element *e = xmltree_document_createelement(doc, sym(tag));
    if (!e)
        return nullptr;
    if (xmltree_node_appendchild(parent, &e->e_node) != 0) {
        object_free(e);
        return nullptr;
    }
    if (text)
        append_text(doc, &e->e_node, text);
    return &e->e_node;
}

// "name is a legacy RGB alias for the alias RGBA attribute. See here for
// more information." with its inline elements.
void legacy_description(t_xmltree_document *doc, t_xmltree_node *element, symbol *name,
                        symbol *alias)
{
    t_xmltree_node *desc = N(object_refpage_addelement(doc, element, sym("description")));
    // A description that already has content is left alone, so the sentence is not added a second
    // time.
    if (!desc || desc->n_firstchild)
        return;
    append_element(doc, desc, "m", name->s_name);
    append_text(doc, desc, " is a legacy RGB alias for the ");
    append_element(doc, desc, "at", alias->s_name);
    append_text(doc, desc, " RGBA attribute. See ");
    if (t_xmltree_node *link = append_element(doc, desc, "link", "here")) {
        auto *l = reinterpret_cast<t_xmltree_element *>(link);
        xmltree_element_setattribute_sym(l, sym("type"), sym("vignette"));
        xmltree_element_setattribute_sym(l, sym("module"), sym("core"));
        xmltree_element_setattribute_sym(l, sym("name"), sym("tyxcolor"));
    }
    append_text(doc, desc, " for more information.");
}

// Treats the attribute as an object in its own right: its instance table gives the names, and its
// attributes are read through the same calls as those of a box. The list element is made before
// the filter runs, so it can end up empty.
void meta_attributes(t_xmltree_document *doc, t_xmltree_node *element, void *attr)
{
    std::vector<symbol *> names = table_names(tyx::attrs::instance_table(attr, false));
    if (names.empty())
        return;
    sort_names(names);
    t_xmltree_node *list = N(object_refpage_addelement(doc, element, sym("attributelist")));
    for (symbol *n : names) {
        void *meta = object_attr_get(attr, n);
        facts f = read_facts(meta);
        if (!meta || (!f.get && !f.set))
            continue;
        t_xmltree_node *e = N(object_refpage_addelement_nameattr(doc, list, sym("attribute"), n));
        write_facts(e, f);
        t_atom_long ac = 0;
        atom *av = nullptr;
        // The value is written only when the call succeeded and gave atoms. The atom array is
        // released after each round, whether or not it was used.
        if (object_attr_getvalueof(attr, n, &ac, &av) == 0 && av)
            xmltree_element_setattribute(reinterpret_cast<t_xmltree_element *>(e), sym("value"), ac,
                                         av);
        sysmem_freeptr(av);
    }
}

// Used when neither the class nor the instance gave names. Elements follow the order of the list,
// without sorting, and the list itself is freed at the end.
void video_attributes(t_xmltree_document *doc, t_xmltree_node *parent, object *x)
{
    linklist *attrs = tyx::docs::video::attribute_objects(x);
    if (!attrs)
        return;
    t_xmltree_node *list = N(object_refpage_addelement(doc, parent, sym("attributelist")));
    for (t_atom_long i = 0, n = linklist_getsize(attrs); i < n && list; ++i) {
        void *a = object_method(attrs, sym("getindex"), i);
        if (!a || hidden_category(a))
            continue;
        symbol *name = static_cast<symbol *>(object_method(a, sym("getname")));
        facts f = read_facts(a);
        if (!name || (!f.get && !f.set))
            continue;
        t_xmltree_node *e =
            N(object_refpage_addelement_nameattr(doc, list, sym("attribute"), name));
        write_facts(e, f);
        object_refpage_addtext(doc, e, sym("digest"), nullptr);
        object_refpage_addtext(doc, e, sym("description"), nullptr);
    }
    object_free(attrs);
}

} // namespace

extern "C" {

// Folds storage types into the types shown on a page: char and long both become int, float32 and
// float64 both become float. Other types pass through unchanged, and null becomes the empty
// symbol.
symbol *object_refpage_attr2tyxtype(symbol *type)
{
    if (type == sym("char") || type == sym("long"))
        return sym("int");
    if (type == sym("float32") || type == sym("float64"))
        return sym("float");
    return type ? type : sym("");
}

t_max_err class_attr_getnames(mclass *cls, t_atom_long *count, symbol ***names)
{
    // The outputs are cleared before the checks. Since the result is 0 in every case, callers tell
    // an empty answer by the zero count and null array.
    if (count)
        *count = 0;
    if (names)
        *names = nullptr;
    if (!cls || !count || !names || !cls->c_attributes || (cls->c_flags & CLASS_FLAG_NOATTRIBUTES))
        return 0;
    hashtab_getkeys(cls->c_attributes, count, names);
    return 0;
}

void object_refpage_attributelist(mclass *cls, object *x, t_xmltree_document *doc,
                                  t_xmltree_node *parent, char jboxpage)
{
    if (!cls || !doc || !parent)
        return;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    class_attr_getnames(cls, &n, &keys);
    // With no attributes this is a null pointer and a count of zero, which gives an empty vector.
    std::vector<symbol *> names(keys, keys + n);
    sysmem_freeptr(keys);
    bool own = false;
    if (names.empty() && x) {
        names = table_names(tyx::attrs::instance_table(x, false));
        // Remembers where the names came from, since names from the instance's table must be
        // looked up on the instance and not on the class.
        own = true;
    }
    if (names.empty()) {
        video_attributes(doc, parent, x);
        return;
    }
    sort_names(names);
    t_xmltree_node *list = N(object_refpage_addelement(doc, parent, sym("attributelist")));
    for (symbol *name : names) {
        void *attr = own ? object_attr_get(x, name) : class_attr_get(cls, name);
        if (!attr || !list)
            continue;
        // Keeps the two kinds of page apart: the page of common box attributes takes only those
        // marked jboxattr 1, and other pages take only the rest.
        if ((object_attr_getlong(attr, sym("jboxattr")) == 1) != (jboxpage != 0))
            continue;
        facts f = read_facts(attr);
        if ((!f.get && !f.set) || object_attr_getlong(attr, sym("invisible")) ||
            hidden_category(attr))
            continue;
        symbol *alias = object_attr_getsym(attr, sym("alias"));
        bool legacy = alias && alias->s_name[0];
        if (legacy) {
            // An alias is listed only if the attribute it points to exists on the instance and has
            // the rgba style. Without an instance this cannot be checked, so aliases are then left
            // out.
            void *target = x ? object_attr_get(x, alias) : nullptr;
            if (!target || object_attr_getsym(target, sym("style")) != sym("rgba"))
                continue;
        }
        t_xmltree_node *e = N(object_refpage_addelement_nameattr(
            doc, list, sym(legacy ? "attribute_rgb_legacy" : "attribute"), name));
        if (!e)
            continue;
        write_facts(e, f);
        if (legacy) {
            object_refpage_addtext(doc, e, sym("digest"), "Legacy RGB alias");
            legacy_description(doc, e, name, alias);
        } else {
            symbol *label = object_attr_getsym(attr, sym("label"));
            // An empty label is passed as null, the same as a missing one. The merge later keeps
            // an attribute digest that differs from its placeholder text, so a label given here
            // wins over a hand-edited digest.
            object_refpage_addtext(doc, e, sym("digest"),
                                   label && label->s_name[0] ? label->s_name : nullptr);
            object_refpage_addtext(doc, e, sym("description"), nullptr);
        }
        meta_attributes(doc, e, attr);
    }
}

} // extern "C"
