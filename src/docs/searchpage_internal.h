// The documentation search: the database object "sqlite" it asks, the result
// page it writes (XHTML, UTF-8) and the window's step that runs a search.
#pragma once

#include <string>
#include <vector>

#include "tyx/types.h"

struct t_docwindow;

namespace tyx::docs {

// ---- the page (searchpage.cpp): pure text work, no files

// One record of a result list: the document's name and file name, its text
// (none for help patchers) and the "file://" address of the file found
// along the search path (empty when it was not found: the record is left
// out of the list, yet counted in the headings).
struct search_record {
    std::string name, filename, text, url;
};

// The four kinds of results, in the order of the page.
enum search_kind { SEARCH_VIGNETTES, SEARCH_TUTORIALS, SEARCH_REFPAGES, SEARCH_HELP, SEARCH_KINDS };

struct search_results {
    std::vector<search_record> lists[SEARCH_KINDS];
};

// The most bytes of one line of the page.
constexpr size_t k_searchline_max = 4095;

// The lines of the page, each to be written followed by a line feed. Every
// text from the database is HTML-escaped; help patchers are linked by
// "tyx:openfilefront" with each file name percent-encoded ("/" as %2F).
std::vector<std::string> searchpage_lines(const search_results &results, const std::string &search);

// The excerpt of a document's text around the first match of the search,
// as the page shows it: escaped, each match in <strong>, at most max bytes.
// Counted in characters of UTF-8; a text that is not UTF-8 is read as Mac
// Roman, whose typographic space, dash and quotes then become plain ones.
std::string searchpage_excerpt(const std::string &text, const std::string &search,
                               size_t max = k_searchline_max);

// "&", "<", ">", '"' and "'" as entities.
std::string html_escape(const std::string &text);
// Every byte but letters, digits and "-._~" as %XX ("/" too).
std::string percent_encode(const std::string &segment);
// A "file://" address of a full POSIX path, each segment percent-encoded.
std::string file_url(const std::string &posix);
// The text cut to at most max bytes at a character boundary.
std::string utf8_prefix(const std::string &text, size_t max);

// ---- the search (docwindow_search.cpp)

// Runs a search for the window and shows the page: nothing when the
// database cannot be opened or a query fails.
void docwindow_generate_result_page(t_docwindow *x, symbol *text);
// The full POSIX path of the page written last, for the tests ("" before).
std::string searchpage_lastpath();
// The number of the next page and the style files once copied, put back.
void docwindow_search_putback();

// ---- the database object (sqlite.cpp)

// The name the documentation database is registered under, and its file
// in the "docs" folder.
constexpr const char *k_docs_database = "__tyx5db__";
constexpr const char *k_docs_database_file = "_q81_search.db";

// Makes the classes "sqlite" and "sqlite_result" in "nobox" (once).
void sqlite_initclass();
void sqlite_putback();

} // namespace tyx::docs

TYX_BEGIN_DECLS

// The database object's query: the text with "?" for each parameter, the
// parameters bound as texts (count, texts), the result object made (freed
// with object_free by the caller). 0, or an error with no result.
typedef t_max_err (*sqlite_execstring_safe_fn)(object *x, const char *query, object **result,
                                               t_atom_long count, const char **params);
// A result's number of records, and its next record: an array of the
// column texts (valid until the next call), or null when none is left.
typedef t_atom_long (*sqlite_numrecords_fn)(object *result);
typedef const char **(*sqlite_nextrecord_fn)(object *result);

TYX_END_DECLS
