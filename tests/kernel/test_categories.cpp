// Class categories: case-insensitive sorting that keeps equal names in the
// order they came, lookups by category and by class, and the listing post.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/objects/categories_internal.h"
#include "support/console.h"
#include "support/fixture.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

// Adds nothing to the kernel fixture; the name just groups the test.
class Categories : public tyxtest::KernelTest {};

symbol *k(const char *s) { return gensym(s); }

// Copies the n names out and then frees the array, so the caller must not touch it afterwards.
// With n at 0 the array is neither read nor freed, which lets the helpers below pass a null one.
std::vector<std::string> names(t_atom_long n, symbol **a)
{
    std::vector<std::string> v;
    for (t_atom_long i = 0; i < n; i++)
        v.push_back(a[i]->s_name);
    if (n)
        sysmem_freeptr(a);
    return v;
}

std::vector<std::string> classes_of(const char *category)
{
    t_atom_long n = -1;
    symbol **a = nullptr;
    finder_getclasses(k(category), &n, &a);
    return names(n, a);
}

// The array starts as a non-null dummy, so the null check shows that this lookup writes it even
// when it finds nothing. finder_getclasses differs: it leaves the array as it was for an unknown
// category.
std::vector<std::string> categories_of(const char *cls)
{
    t_atom_long n = -1;
    symbol **a = reinterpret_cast<symbol **>(&n); // must become null
    EXPECT_EQ(finder_getcategories_forclassname(k(cls), &n, &a), 0);
    if (n == 0) {
        EXPECT_EQ(a, nullptr);
    }
    return names(n, a);
}

} // namespace

// One test: the table is process-wide and grows only.
TEST_F(Categories, SortedCaseInsensitivelyWithEqualNamesInArrivalOrder)
{
    EXPECT_EQ(categories_of("cz_zeta"), std::vector<std::string>{}); // no table yet

    for (const char *c : {"cz_zeta", "cz_Alpha", "cz_beta"})
        EXPECT_EQ(finder_symaddclass(nullptr, k("CZ Lists"), k(c), nullptr), 0);
    EXPECT_EQ(classes_of("CZ Lists"), (std::vector<std::string>{"cz_Alpha", "cz_beta", "cz_zeta"}));
    // Equal to cz_Alpha but for case and added later, so it lands right behind it. The last
    // argument does not show in the listing.
    finder_symaddclass(nullptr, k("CZ Lists"), k("cz_alpha"), k("ignored"));
    EXPECT_EQ(classes_of("CZ Lists"),
              (std::vector<std::string>{"cz_Alpha", "cz_alpha", "cz_beta", "cz_zeta"}));

    // categories sort the same way; a class may be in several, and twice in one
    finder_symaddclass(nullptr, k("cz math"), k("cz_beta"), nullptr);
    finder_symaddclass(nullptr, k("CZ AUDIO"), k("cz_beta"), nullptr);
    // The second entry makes classes_of list cz_beta twice, yet categories_of still names "cz
    // math" once.
    finder_symaddclass(nullptr, k("cz math"), k("cz_beta"), nullptr);
    t_atom_long n = 0;
    symbol **a = nullptr;
    finder_getcategories(&n, &a);
    std::vector<std::string> cats = names(n, a);
    // The table is shared by the whole process, so categories from elsewhere are filtered out by
    // prefix before comparing.
    std::vector<std::string> ours;
    for (const std::string &c : cats)
        if (c.rfind("cz", 0) == 0 || c.rfind("CZ", 0) == 0)
            ours.push_back(c);
    EXPECT_EQ(ours, (std::vector<std::string>{"CZ AUDIO", "CZ Lists", "cz math"}));
    EXPECT_EQ(classes_of("cz math"), (std::vector<std::string>{"cz_beta", "cz_beta"}));
    EXPECT_EQ(categories_of("cz_beta"),
              (std::vector<std::string>{"CZ AUDIO", "CZ Lists", "cz math"}));
    EXPECT_EQ(categories_of("cz_nowhere"), std::vector<std::string>{});

    // unknown category: count 0, array untouched; null outputs refused
    symbol *untouched = k("x");
    symbol **arr = &untouched;
    n = 5;
    finder_getclasses(k("cz none"), &n, &arr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(arr, &untouched);
    EXPECT_EQ(finder_getcategories_forclassname(k("cz_beta"), nullptr, &arr), -1);
    EXPECT_EQ(finder_getcategories_forclassname(k("cz_beta"), &n, nullptr), -1);
    // finder_addclass leaves no entry behind: the category stays unknown.
    finder_addclass("cz ignored", "cz_ignored");
    EXPECT_EQ(classes_of("cz ignored"), std::vector<std::string>{});

    // Drops the rows posted so far, leaving finder_test's own to be searched.
    console_takerows();
    finder_test();
    std::vector<std::string> posted = tyxtest::row_texts();
    auto at = std::find(posted.begin(), posted.end(), "cat: CZ Lists");
    ASSERT_NE(at, posted.end());
    // A header row, then one row per class with a leading space, in the order classes_of gave.
    EXPECT_EQ(std::vector<std::string>(at, at + 5),
              (std::vector<std::string>{"cat: CZ Lists", " cz_Alpha", " cz_alpha", " cz_beta",
                                        " cz_zeta"}));
}
