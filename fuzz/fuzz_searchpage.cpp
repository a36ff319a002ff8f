// The documentation search's result page written from any record texts. The
// input is the search text, then one record a line: a kind digit (0
// vignettes, 1 tutorials, 2 reference pages, 3 help patchers), whether its
// file was found (a digit), then name, file name and document text separated
// by tabs. The page must be UTF-8, parse as XML, keep each line within its
// length, and hold no markup of the records'.
// coverage: src/docs/searchpage.cpp
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "docs/refpage_xml.h"
#include "docs/searchpage_internal.h"
#include "files/text/charset_internal.h"
#include "files/xml/xmltree_internal.h"
#include "fuzz_support.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    std::string search, line;
    std::getline(in, search);
    tyx::docs::search_results results;
    while (std::getline(in, line)) {
        if (line.size() < 2)
            continue;
        int kind = (line[0] - '0') & 3;
        bool found = line[1] != '0';
        std::string rest = line.substr(2);
        size_t t1 = rest.find('\t');
        size_t t2 = t1 == std::string::npos ? t1 : rest.find('\t', t1 + 1);
        tyx::docs::search_record r;
        r.name = rest.substr(0, t1);
        r.filename = t1 == std::string::npos ? "" : rest.substr(t1 + 1, t2 - t1 - 1);
        r.text = t2 == std::string::npos ? "" : rest.substr(t2 + 1);
        r.url = found ? tyx::docs::file_url("/docs/" + r.filename) : "";
        results.lists[kind].push_back(r);
    }
    std::string page;
    for (const std::string &l : tyx::docs::searchpage_lines(results, search)) {
        if (l.size() > tyx::docs::k_searchline_max)
            std::abort();
        page += l + "\n";
    }
    if (!charset_isvalidutf8(page.data(), static_cast<t_ptr_size>(page.size()), nullptr))
        std::abort();
    t_xmltree_document *doc = xmltree_document_new();
    if (xmltree_document_parse(doc, page.data(), static_cast<t_ptr_size>(page.size()), nullptr) !=
        0)
        std::abort();
    // Only the page's own elements: no record brought one of its own.
    for (const char *tag : {"script", "b", "i", "img", "iframe"})
        if (tyx::docs::xml::first_below(&doc->d_node, gensym(tag)))
            std::abort();
    object_free(doc);
    console_takerows();
    return 0;
}
