// Reference pages, as any bytes: a page, then optionally a line "====" and a
// second page of hand edits. The page is parsed, every element flattened to
// plain text, the page read into its dictionary (as a class's page and as the
// box's), its elements' names read as the related-page index reads them from
// the raw text, and the edits merged into it and into a page generated for a
// class; the merged pages are written to a file. No input may crash, hang or
// leak.
// coverage: src/docs/refpage_reader.cpp src/docs/refpage_merge.cpp
// coverage: src/docs/refpage_tree.cpp src/docs/refpage_generate.cpp
// coverage: src/docs/refpage_xml.cpp src/docs/docwindow_related.cpp
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "docs/docwindow_internal.h"
#include "docs/refpage_internal.h"
#include "docs/refpage_xml.h"
#include "files/xml/xmltree_internal.h"
#include "fuzz_world.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"

namespace {

t_xmltree_document *parsed(const std::string &text)
{
    t_xmltree_document *doc = xmltree_document_new();
    if (doc &&
        xmltree_document_parse(doc, text.data(), static_cast<t_ptr_size>(text.size()), nullptr)) {
        object_free(doc);
        return nullptr;
    }
    return doc;
}

void read_all(t_xmltree_document *doc)
{
    std::vector<t_xmltree_node *> all;
    tyx::docs::xml::elements_below(&doc->d_node, all);
    for (t_xmltree_node *e : all) {
        t_atom_long length = 0;
        char *text = object_refpage_xmltree_text_fromelement(e, &length);
        if (text && static_cast<t_atom_long>(std::strlen(text)) + 1 != length)
            std::abort();
        sysmem_freeptr(text);
    }
    for (t_atom_long jbox = 0; jbox < 2; ++jbox)
        if (dictionary *d = object_refpage_dictionary_fromdocument(doc, jbox))
            object_free(d);
}

void write_out(t_xmltree_document *doc)
{
    static const std::string file = fuzz_scratch() + "/merged.tyxref.xml";
    atom a;
    atom_setsym(&a, gensym(file.c_str()));
    xmltree_document_write(doc, nullptr, 1, &a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t cut = input.find("\n====\n");
    std::string first = input.substr(0, cut);
    std::string second = cut == std::string::npos ? "" : input.substr(cut + 6);

    // The index's reading of the raw text, NUL-terminated as it reads it.
    std::string head = first.substr(0, 2047);
    for (const char *key : {"q81object", "chapter", "openfile", "vignette", ""}) {
        char out[2048];
        char priv = 0;
        getxmlkeystr(head.c_str(), key, out, sizeof out, &priv);
        getxmlkeystr(head.c_str(), key, out, 8, nullptr);
    }

    t_xmltree_document *page = parsed(first);
    if (page)
        read_all(page);
    t_xmltree_document *edits = second.empty() ? nullptr : parsed(second);
    if (edits) {
        read_all(edits);
        if (page) {
            object_refpage_merge(page, edits);
            read_all(page);
            write_out(page);
        }
        // Edits of any shape merged into a generated page.
        t_xmltree_document *generated = xmltree_document_new();
        mclass *c = class_findbyname(gensym("nobox"), gensym("jpatcher"));
        if (generated &&
            object_refpage_generate(c, nullptr, nullptr, gensym("jpatcher"), generated, 1) == 0) {
            object_refpage_merge(generated, edits);
            read_all(generated);
            write_out(generated);
        }
        if (generated)
            object_free(generated);
        object_free(edits);
    }
    if (page)
        object_free(page);
    console_takerows();
    return 0;
}
