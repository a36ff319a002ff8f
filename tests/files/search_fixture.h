// A tree of folders and files for the search tests, built into the search
// list by the test and taken off it again when the test ends, so the
// process-wide lists are left as start-up made them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/fileops/fileformat_internal.h"
#include "files/paths/path_internal.h"
#include "files/paths/pathcache_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/files_fixture.h"
#include "support/console.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"

class SearchTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        ASSERT_FALSE(dir.path().empty());
        console_takerows();
    }
    void TearDown() override
    {
        for (int16_t key : roots)
            path_removepath(key);
        tyx::files::path_setslowsearch(false);
        tyx::files::path_setcollectiveexclusive(false);
    }
    std::string put(const std::string &name, const std::string &bytes = "text\n")
    {
        std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
        return dir.write(name, bytes);
    }
    int16_t folder(const std::string &name)
    {
        std::filesystem::create_directories(dir / name);
        return tyx::files::path_registerposix(dir / name);
    }
    // Builds the folder into the search list; it goes again at the end.
    int16_t add(const std::string &name, int16_t recursive = 1)
    {
        int16_t id = folder(name);
        path_addpath(id, recursive, 0);
        roots.push_back(id);
        return id;
    }
    // The folders of a list below the scratch folder, as names relative to it.
    std::vector<std::string> below(t_pathlink *list)
    {
        std::vector<std::string> out;
        for (t_pathlink *n = list; n; n = n->next) {
            tyx::files::pathobject rec;
            if (!tyx::files::path_indexlookup(n->path, rec))
                continue;
            if (rec.posix.rfind(dir.path() + "/", 0) == 0)
                out.push_back(rec.posix.substr(dir.path().size() + 1));
        }
        return out;
    }
    static std::string str(t_fourcc t)
    {
        char s[5];
        fileformat_typetostring(t, s);
        return s;
    }
    ScratchDir dir;
    std::vector<int16_t> roots;
};
