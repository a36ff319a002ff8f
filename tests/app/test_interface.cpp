// The interface list: the 27 groups, their counts and ends as the hand-over
// walks them; the generated hand-over table agrees with the list; and neither
// the application nor a bundle exports what it must not.
#include "app_support.h"
#include "handover/handover_table.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <set>

namespace {

struct expected_group {
    int number;
    const char *name;
    int count;
    const char *first;
    const char *last;
};

const expected_group k_groups[] = {
    {1, "basic", 68, "outlet_int", "outlet_notify"},
    {2, "scheduler", 54, "clock_new", "setclock_unset"},
    {3, "binbuf", 53, "binbuf_new", "sysdateformat_formatdatetime"},
    {4, "loading", 51, "table_get", "nameload_unique"},
    {5, "patcher", 38, "inspector_open", "fontinfo_prefcheckencoding"},
    {6, "windows", 5, "wind_noworrymove", "dialog_setkey"},
    {7, "path", 59, "path_addnamed", "path_splitnames"},
    {8, "timeqtimage", 48, "sndfile_info", "qti_extra_pixelformat_set"},
    {9, "systhread", 43, "systhread_istimerthread", "filewatcher_stop"},
    {10, "linklist", 50, "linklist_new", "asyncfile_params_default"},
    {11, "sysmenu", 34, "sysmenu_cmdid_popup", "tyx_unicodekeyup"},
    {12, "obex", 62, "class_new", "object_replaceargs"},
    {13, "attribute", 79, "atom_setlong", "common_symbols_gettable"},
    {14, "systhread", 54, "fileusage_addfile", "systimer_gettime"},
    {15, "bitwrap", 10, "bitwrap_interp", "bitwrap_mitchell_filter"},
    {16, "timeline", 2, "fileformat_stripsuffix", "typelist_make"},
    {17, "plugins", 23, "CopyFromGWorld", "lowload_jpatcher_frombuffer_withobexprototype"},
    {18, "menus", 20, "sysmenu_assignsubmenu", "recent_add"},
    {19, "obex_utils", 101, "object_method_parse", "object_handlecommand"},
    {20, "xmltree", 92, "xmltree_node_addinterface", "xmltree_cdata_free"},
    {21, "miscdict", 151, "hashtab_storeflags", "multiedge_new"},
    {22, "jpatcherlib1", 127, "jbox_initclass", "jrgba_compare"},
    {23, "jpatcherlib2", 59, "jpatchline_get_startpoint", "textfield_get_emptytext"},
    {24, "jgraphics", 157, "jgraphics_round", "jgraphics_system_canantialiastexttotransparentbg"},
    {25, "jpatcherlib_misc1", 118, "jpopupmenu_create", "jdrag_object_add"},
    {26, "jdataview", 94, "jdataview_containersizechange", "jdataview_setusecharheightfont"},
    {27, "itm", 63, "time_stop", "globalsymbol_notify"},
};

std::set<std::string> all_names()
{
    std::set<std::string> names;
    for (const auto &g : read_interface_list(TYX_TEST_INTERFACE_LIST))
        for (const auto &f : g.functions)
            names.insert(f.name);
    return names;
}

} // namespace

TEST(InterfaceList, HasTheGroupsInOrderWithTheirCountsAndEnds)
{
    auto groups = read_interface_list(TYX_TEST_INTERFACE_LIST);
    ASSERT_EQ(groups.size(), 27u);
    for (size_t i = 0; i < groups.size(); i++) {
        const expected_group &e = k_groups[i];
        SCOPED_TRACE(e.number);
        EXPECT_EQ(groups[i].number, e.number);
        EXPECT_EQ(groups[i].name, e.name);
        ASSERT_EQ(groups[i].functions.size(), size_t(e.count));
        EXPECT_EQ(groups[i].functions.front().name, e.first);
        EXPECT_EQ(groups[i].functions.back().name, e.last);
    }
}

TEST(InterfaceList, Has1715DistinctNamesWithTheFolderTotals)
{
    std::set<std::string> seen;
    std::map<std::string, int> per_folder;
    size_t total = 0;
    for (const auto &g : read_interface_list(TYX_TEST_INTERFACE_LIST)) {
        for (const auto &f : g.functions) {
            total++;
            EXPECT_TRUE(seen.insert(f.name).second) << f.name << " is listed twice";
            per_folder[f.folder]++;
        }
    }
    EXPECT_EQ(total, 1715u);
    std::map<std::string, int> expected = {
        {"platform", 28},      {"kernel", 556},       {"sched", 149},      {"files", 247},
        {"files/loading", 18}, {"files/dialogs", 13}, {"patcher", 211},    {"boxes", 20},
        {"handover", 2},       {"graphics", 280},     {"view", 14},        {"dataview", 80},
        {"shell", 85},         {"docs", 2},           {"tablewindows", 3}, {"app", 7}};
    EXPECT_EQ(per_folder, expected);
}

// A listed function the application defines is defined in the library of the
// folder the list names, so the list stays a true map of where things live.
TEST(InterfaceList, EveryDefinedFunctionLivesInTheFolderTheListNames)
{
    std::map<std::string, std::string> folder_of; // symbol -> folder defining it
    std::string libs = TYX_TEST_FOLDER_LIBS;      // "folder=archive,..."
    size_t at = 0;
    while (at < libs.size()) {
        size_t end = libs.find(',', at);
        if (end == std::string::npos)
            end = libs.size();
        std::string entry = libs.substr(at, end - at);
        at = end + 1;
        size_t eq = entry.find('=');
        ASSERT_NE(eq, std::string::npos) << entry;
        std::string folder = entry.substr(0, eq);
        auto lines = command_lines("nm -g --defined-only -P '" + entry.substr(eq + 1) + "'");
        ASSERT_FALSE(lines.empty()) << folder;
        for (const std::string &line : lines) {
            char sym[512], type = 0;
            if (std::sscanf(line.c_str(), "%511s %c", sym, &type) == 2 &&
                std::strchr("TDBRV", type))
                folder_of.emplace(sym, folder);
        }
    }
    int defined = 0;
    for (const auto &g : read_interface_list(TYX_TEST_INTERFACE_LIST)) {
        for (const auto &f : g.functions) {
            auto it = folder_of.find(f.symbol);
            if (it == folder_of.end())
                continue; // not built yet
            ++defined;
            EXPECT_EQ(it->second, f.folder) << f.name;
        }
    }
    EXPECT_GT(defined, 300); // the kernel, the scheduler and the file layer are in
}

TEST(InterfaceList, GeneratedHandoverTableFollowsTheList)
{
    auto groups = read_interface_list(TYX_TEST_INTERFACE_LIST);
    ASSERT_EQ(groups.size(), size_t(HANDOVER_GROUP_COUNT));
    int total = 0;
    for (int i = 0; i < HANDOVER_GROUP_COUNT; i++) {
        const handover_group &g = handover_groups[i];
        EXPECT_EQ(g.number, i + 1);
        EXPECT_EQ(g.name, groups[i].name);
        ASSERT_EQ(g.count, int(groups[i].functions.size()));
        for (int k = 0; k < g.count; k++)
            EXPECT_STREQ(g.entries[k].name, groups[i].functions[k].name.c_str());
        total += g.count;
    }
    EXPECT_EQ(total, HANDOVER_FUNCTION_COUNT);
}

TEST(InterfaceList, TableHoldsTheApplicationsOwnFunctionsOnly)
{
    // error and clock_gettime are also C library names: the table must hold the
    // application's functions, never the library's.
    std::map<std::string, void (*)(void)> fn;
    for (const auto &g : handover_groups)
        for (int k = 0; k < g.count; k++)
            fn[g.entries[k].name] = g.entries[k].fn;
    EXPECT_NE(fn["gensym"], nullptr);
    EXPECT_NE(fn["error"], nullptr);
    EXPECT_NE(fn["clock_gettime"], nullptr);
    void *libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libc, nullptr);
    EXPECT_NE(reinterpret_cast<void *>(fn["clock_gettime"]), dlsym(libc, "clock_gettime"));
    EXPECT_NE(reinterpret_cast<void *>(fn["error"]), dlsym(libc, "error"));
    dlclose(libc);
    // A listed function the application does not have has no address.
    EXPECT_EQ(fn["path_resolvefile"], nullptr);
}

TEST(Exports, TheApplicationExportsNoInterfaceFunction)
{
    auto defined = command_lines(std::string("nm -D --defined-only '") + TYX_TEST_RUNTIME + "'");
    std::set<std::string> names = all_names();
    ASSERT_FALSE(names.empty());
    for (const std::string &line : defined) {
        std::string sym = line.substr(line.rfind(' ') + 1);
        sym = sym.substr(0, sym.find('@'));
        EXPECT_EQ(names.count(sym), 0u) << "TyxRuntime exports " << sym;
        EXPECT_NE(sym.rfind("machoglue_", 0), 0u) << "TyxRuntime exports " << sym;
    }
}

TEST(Exports, TheBundleExportsMainAndImportsTheFrameworksVersionedNames)
{
    auto defined = command_lines(std::string("nm -D --defined-only '") + TYX_TEST_BUNDLE + "'");
    std::set<std::string> exported;
    for (const std::string &line : defined)
        exported.insert(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(exported.count("main"), 1u);
    for (const std::string &s : exported)
        EXPECT_EQ(all_names().count(s), 0u) << "the bundle defines " << s;

    auto undefined = command_lines(std::string("nm -D --undefined-only '") + TYX_TEST_BUNDLE + "'");
    std::set<std::string> imported;
    for (const std::string &line : undefined)
        imported.insert(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(imported.count("gensym@TYXAPI_1"), 1u);
    EXPECT_EQ(imported.count("post@TYXAPI_1"), 1u);
    // The logical time under the header's name, which no library shares.
    EXPECT_EQ(imported.count("clock_getlogicaltime@TYXAPI_1"), 1u);
    EXPECT_EQ(imported.count("clock_gettime"), 0u);
}

// A name both TyxAPI and the C library define ("error", "post"...) must be
// bound to TyxAPI's version: a link that takes the C library's instead has
// the framework or bundle end the program where it meant to post an error.
TEST(Exports, TheFrameworksAndBundlesTakeEveryInterfaceNameFromTyxAPI)
{
    const std::set<std::string> names = all_names();
    for (const char *file : {TYX_TEST_AUDIO_FRAMEWORK, TYX_TEST_BUNDLE}) {
        SCOPED_TRACE(file);
        auto undefined = command_lines(std::string("nm -D --undefined-only '") + file + "'");
        ASSERT_FALSE(undefined.empty());
        for (const std::string &line : undefined) {
            const std::string sym = line.substr(line.rfind(' ') + 1);
            const size_t at = sym.find('@');
            if (names.count(sym.substr(0, at))) {
                EXPECT_EQ(at == std::string::npos ? "" : sym.substr(at), "@TYXAPI_1") << sym;
            }
        }
    }
}

TEST(InterfaceList, NoInterfaceFunctionIsDefinedWithCppLinkage)
{
    // A function of a listed name defined as C++ would be mangled, the weak
    // reference would find nothing, and plug-ins would never reach it.
    auto lines = command_lines("nm -C --defined-only /proc/self/exe");
    std::set<std::string> names = all_names();
    for (const std::string &line : lines) {
        // "<address> T <demangled name>(<arguments>)"
        if (line.size() < 20 || (line[17] != 'T' && line[17] != 't'))
            continue;
        std::string sym = line.substr(19);
        auto paren = sym.find('(');
        if (paren == std::string::npos || sym.find("::") < paren)
            continue;
        std::string base = sym.substr(0, paren);
        EXPECT_EQ(names.count(base), 0u) << base << " has C++ linkage: " << sym;
    }
}
