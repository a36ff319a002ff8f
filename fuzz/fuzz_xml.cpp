// XML: any bytes read into a tree. A tree read whole and declared UTF-8 is
// written out; that text must read again, and written once more it must give
// the same text (the layout settles after one write). Any tree is also
// written as a document file in its declared encoding and read back by name,
// and the bytes with their entities replaced and restored are the same bytes.
// coverage: src/files/xml/xmldocument.cpp src/files/xml/xmlwrite.cpp
// coverage: src/files/xml/xmltree_classes.cpp
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "files/fileops/sysfile_internal.h"
#include "files/paths/path_internal.h"
#include "files/xml/xmltree_internal.h"
#include "fuzz_support.h"
#include "tyx/atoms.h"

namespace {

std::string scratch() { return fuzz_scratch() + "/out.xml"; }

std::string write_tree(t_xmltree_document *d)
{
    std::string p = scratch();
    t_filehandle f = nullptr;
    if (tyx::files::sysfile_openposix(p, tyx::files::PERM_WRITE, &f) != 0) {
        std::ofstream(p, std::ios::binary | std::ios::trunc).flush();
        if (tyx::files::sysfile_openposix(p, tyx::files::PERM_WRITE, &f) != 0)
            abort();
    }
    sysfile_seteof(f, 0);
    if (d->d_header) {
        char *h = nullptr;
        xmltree_document_gen_header(d, &h);
        t_ptr_size n = (t_ptr_size)strlen(h);
        sysfile_write(f, &n, h);
        sysmem_freeptr(h);
    }
    for (t_xmltree_node *c = d->d_node.n_firstchild; c; c = c->n_nextsibling)
        xmltree_node_write(c, f, 0);
    sysfile_close(f);
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 16)
        return 0;
    xmltree_init();
    t_xmltree_document *d = xmltree_document_new();
    t_max_err r = xmltree_document_parse(d, reinterpret_cast<const char *>(data),
                                         static_cast<t_ptr_size>(size), "fuzz.xml");
    linklist *l = xmltree_document_getelementsbytagname(d, gensym("a"));
    if (l)
        object_free(l);
    if (r == 0 && d->d_encoding == gensym("utf-8")) {
        std::string once = write_tree(d);
        t_xmltree_document *e = xmltree_document_new();
        if (xmltree_document_read_frombuffer(e, once.data(), (t_ptr_size)once.size()) != 0)
            __builtin_trap(); // what was written does not read
        std::string twice = write_tree(e);
        t_xmltree_document *g = xmltree_document_new();
        if (xmltree_document_read_frombuffer(g, twice.data(), (t_ptr_size)twice.size()) != 0 ||
            write_tree(g) != twice)
            __builtin_trap();
        object_free(e);
        object_free(g);
    }
    // Written in its encoding and read back through the document's own calls.
    static const std::string file = tyx::files::posix_toabsname(fuzz_scratch() + "/doc.xml");
    atom name;
    atom_setsym(&name, gensym(file.c_str()));
    xmltree_document_write(d, nullptr, 1, &name);
    t_xmltree_document *back = xmltree_document_new();
    xmltree_document_read(back, nullptr, 1, &name);
    object_free(back);

    t_ptr_size n = static_cast<t_ptr_size>(size);
    std::string bytes(reinterpret_cast<const char *>(data), size);
    if (char *converted = xmltree_convert_entities(bytes.c_str(), &n)) {
        t_ptr_size m = n;
        char *restored = xmltree_unconvert_entities(converted, &m);
        if (!restored || std::string(restored, m) != bytes)
            __builtin_trap();
        sysmem_freeptr(restored);
        sysmem_freeptr(converted);
    }

    xmltree_document_print(d);
    object_free(d);
    console_takerows();
    return 0;
}
