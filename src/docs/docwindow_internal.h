// The documentation window "docwindow": a locked patcher holding a web-page
// box and a search field, the kinds of page it shows with the place each
// kind's window takes, its browser commands, its related pages and its
// search.
#pragma once

#include <string>
#include <vector>

#include "tyx/types.h"

struct t_docwindow {
    object ob;
    object *patcher;     // the locked patcher; the window is attached to it
    object *view;        // its first view, whose owner the window is; or null
    object *webbox;      // the "jweb" box, or null
    symbol *url;         // what was asked for last
    symbol *style;       // "document", "toc", "tutorial", "reference" or "search"
    double rect[4];      // x, y, width, height
    object *searchentry; // the "searchentry" box, or null
};

extern "C" {

void docwindow_initclass(void);
// (page, style or null, new-window flag): the shared window reused, or a
// new one.
t_docwindow *docwindow_new(symbol *page, symbol *style, t_atom_long newwindow);

// ---- related pages (docwindow_related.cpp)
void docwindow_buildrelated(const char *folder, const char *suffix, const char *subfolder,
                            const char *titlekey, const char *patcherkey, t_atom_long flags);
// The "name" attribute of the first element the key starts, entities
// replaced, into out (room bytes); 0 when a non-empty name was read. With
// isprivate, whether the element is marked private.
t_atom_long getxmlkeystr(const char *text, const char *key, char *out, size_t room,
                         char *isprivate);
// The index key ("folder|subfolder") of a page address, or null.
symbol *docwindow_related_parsekey(const char *url);

} // extern "C"

namespace tyx::docs {

// ---- styles (docwindow_styles.cpp)

// The style's record, or the "document" style's for any other name.
struct docstyle_view {
    symbol *name;
    double *rect;
    double bgcolor[4];
};
// Makes the style class and table, the five styles and their preferences.
void docstyles_init();
// The rectangle and background of the style (the "document" style for a
// name not in the table); the style's use count goes up.
void docstyle_take(symbol *style, double rect[4], double bgcolor[4]);
// Stores a rectangle as the style's (none or "document", "toc", "tutorial",
// "reference"; any other name stores it as "search" and answers that name).
symbol *docstyle_store(symbol *style, const double rect[4]);
// The stored rectangles read from the preference store, once.
void docstyles_readonce();
// The use count of a style, for the tests.
t_atom_long docstyle_usecount(symbol *style);
void docstyles_putback();

// ---- related pages

// One page of a folder of the index.
struct related_page {
    symbol *name;
    symbol *title;   // or null
    symbol *patcher; // or null
};
struct related_folder {
    std::vector<related_page> pages; // in order
    symbol *suffix;
    char haspatches;
    t_atom_long flags; // 1: reference pages, whose patchers are help files
};
// Scans the documentation folders into the index (once, at class set-up).
void related_build();
// The folder record of an index key, or null; whether the index exists.
const related_folder *related_folder_for(symbol *key);
bool related_index_exists();
// The page order: whether a may stay before b.
bool related_before(const related_page &a, const related_page &b);
// "browser_related": the menu of the folder's pages, the chosen one shown.
void related_menu(t_docwindow *x);
// "browser_patch": the patcher of the page shown, opened; and whether it can.
void related_openpatch(t_docwindow *x);
bool related_canopenpatch(t_docwindow *x);
void related_putback();

// ---- the window (docwindow.cpp)

mclass *docwindow_class();
// The shared window, or null.
t_docwindow *docwindow_shared();
// The page as the address the window loads: an address with "://" as it
// is, else the "file://" address of the file found along the search path,
// else the empty symbol.
symbol *docwindow_url(symbol *page);
// The page's address on the maker's documentation site ("" when the
// address is not a documentation file).
std::string docwindow_webaddress(const std::string &url);
// Shows an address in the window: its URL and the web box's "url".
void docwindow_show(t_docwindow *x, symbol *url);
void docwindow_putback();

// The base address of the maker's documentation site.
extern const char *const k_docsite;

} // namespace tyx::docs
