// A patcher in the old text form saved as JSON prints the same rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/jpatcher_internal.h"
#include "patcher/record/patcher_dict.h"
#include "support/headless.h"
#include "support/scratchdir.h"
#include "tyx/dictionary.h"
#include "tyx/path.h"

namespace {

// Runs the text patcher for its reference rows, loads it a second time to write its dictionary
// into a scratch folder, then runs the written file and compares.
TEST(OldText, SavedAsJsonAndReadAgainPrintsTheSameRows)
{
    const std::string old = std::string(TYX_TEST_BLACKBOX) + "/old_text.txt";
    std::vector<std::string> first = tyxtest::run_headless(old, 0);
    // Checked against literal rows first: two runs that both printed nothing would also compare
    // equal at the end.
    ASSERT_EQ(first, (std::vector<std::string>{"post\tchain\t7", "post\tsub\t107"}));

    ScratchDir dir;
    tyx_test_start();
    std::vector<std::string> unused;
    auto *p = static_cast<t_jpatcher *>(tyxtest::load_headless(old, unused));
    ASSERT_NE(p, nullptr);
    dictionary *d = dictionary_new();
    ASSERT_EQ(jpatcher_appendtodictionary(p, d), 0);
    char name[TYX_PATH_CHARS] = "";
    int16_t folder = 0;
    ASSERT_EQ(path_frompathname(dir.path().c_str(), &folder, name), 0);
    ASSERT_EQ(dictionary_write(d, "old_text_saved.tyxpat", folder), 0);
    object_free(d);
    object_free(p);

    // The loaded patcher and its dictionary are freed by now, so these rows come from the written
    // file.
    EXPECT_EQ(tyxtest::run_headless(dir / "old_text_saved.tyxpat", 0), first);
}

} // namespace
