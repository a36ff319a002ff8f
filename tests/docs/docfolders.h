// The tests' documentation: a copy of tests/docs/data in a scratch folder
// (a "docs" folder of reference pages, tutorials 1, 10 and 2, a vignette, a
// private page and the style files; help and tutorial patchers beside it),
// with the documentation database built from search.sql, put on the search
// path with every folder inside it. The related-page index is built again
// over it, as the window's class set-up would have at start-up.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "docs/docwindow_internal.h"
#include "docs/searchpage_internal.h"
#include "files/paths/path_internal.h"
#include "docs_fixture.h"
#include "support/scratchdir.h"
#include "tyx/path.h"

namespace docstest {

// Runs the SQL text into a new database file; false when it fails.
inline bool make_database(const std::string &file, const std::string &sqlfile)
{
    std::ifstream in(sqlfile);
    std::stringstream sql;
    sql << in.rdbuf();
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

class DocFolders : public DocsTest {
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        std::filesystem::copy(TYX_DOCS_TEST_DATA, scratch.path(),
                              std::filesystem::copy_options::recursive);
        ASSERT_TRUE(make_database(scratch / "docs/_q81_search.db", scratch / "search.sql"));
        root = tyx::files::path_registerposix(scratch.path());
        path_addpath(root, 1, 0);
        tyx::docs::related_putback();
        tyx::docs::related_build();
        console_takerows();
    }
    void TearDown() override
    {
        path_removepath(root);
        DocsTest::TearDown();
    }
    std::string url(const std::string &relative) const
    {
        return tyx::docs::file_url(scratch / relative);
    }

    ScratchDir scratch;
    int16_t root = 0;
};

} // namespace docstest
