// Which pages may send which messages to the options object through "tyx:"
// links. Any web page can be shown in a box, and the options object opens,
// loads and writes files and quits: a page reaches it only while it is a
// local documentation page (a file inside the documentation folders or the
// folder of the documentation search's own pages), and only with the
// documentation's own commands.
#pragma once

#include <string>
#include <vector>

#include "tyx/types.h"

namespace tyx::docs {

// The folders whose pages may send "tyx:" messages, as real paths: each
// "docs" folder the search path gives and the private folder of the
// documentation search's pages, those that exist.
std::vector<std::string> trusted_folders();

// The real path of the file of a "file:" address (host empty or
// "localhost"; query and fragment left out; escapes replaced), empty when the
// address is none or names no existing file.
std::string file_address_path(const std::string &address);

// Whether the address is a "file:" page inside one of the folders (those of
// trusted_folders()): a documentation page, which may send "tyx:" messages
// and whose stylesheets beside it the web view may read; the folder it lies
// in, or the empty text.
bool documentation_page(const std::string &address, const std::vector<std::string> &folders);
std::string documentation_folder(const std::string &address,
                                 const std::vector<std::string> &folders);

// Why a page at the address (origin) may not send the message (selector and
// arguments) to the options object, or the empty text when it may. The
// folders are those of trusted_folders().
std::string tyx_refusal(const std::string &origin, symbol *selector, t_atom_long argc,
                        const atom *argv, const std::vector<std::string> &folders);

} // namespace tyx::docs
