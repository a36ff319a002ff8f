// The class-name table: the classes a file answers to, in registration order
// and its own stripped name last; a class's file and help names; a class
// registered again; and the aliases a file's table entries give the class
// being installed.
#include "classes_fixture.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/install_internal.h"
#include "kernel/objects/nametab_internal.h"

using namespace classes_test;

namespace {

class NametabTest : public tyxtest::KernelTest {};

std::string filename_of(const char *cls)
{
    char out[NAMETAB_NAME_CHARS];
    nametab_filename(out, gensym(cls));
    return out;
}

} // namespace

TEST_F(NametabTest, FileAndHelpNamesOfAClass)
{
    std::string cls = unique_name("nt_help"), other = unique_name("nt_nohelp");
    nametab_add(gensym(cls.c_str()), gensym("ntfile"), gensym("nthelpfile"));
    nametab_add(gensym(other.c_str()), gensym("ntfile"), gensym(""));
    char out[NAMETAB_NAME_CHARS];
    EXPECT_EQ(nametab_filename(out, gensym(cls.c_str())), 1);
    EXPECT_STREQ(out, "ntfile");
    EXPECT_EQ(nametab_helpname(out, gensym(cls.c_str())), 1);
    EXPECT_STREQ(out, "nthelpfile");
    EXPECT_EQ(nametab_helpname(out, gensym(other.c_str())), 1);
    EXPECT_STREQ(out, "ntfile") << "an empty help name is the file's";
    // A class with no entry is its own file, and has no help name.
    EXPECT_EQ(nametab_filename(out, gensym("nt_unknown")), 0);
    EXPECT_STREQ(out, "nt_unknown");
    EXPECT_EQ(nametab_helpname(out, gensym("nt_unknown")), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(nametab_filename(nullptr, gensym("x")), 0);
    EXPECT_EQ(nametab_filename(out, nullptr), 0);
}

TEST_F(NametabTest, ARegisteredClassMovesToItsNewFileAndStaysInTheOldList)
{
    std::string cls = unique_name("nt_moved");
    std::string oldfile = unique_name("ntold"), newfile = unique_name("ntnew");
    nametab_add(gensym(cls.c_str()), gensym(oldfile.c_str()), nullptr);
    nametab_add(gensym(cls.c_str()), gensym(newfile.c_str()), nullptr);
    EXPECT_EQ(filename_of(cls.c_str()), newfile);
    symbol *first = nullptr;
    EXPECT_EQ(nametab_objectname(oldfile.c_str(), &first), 1);
    EXPECT_EQ(first, gensym(cls.c_str()));
    EXPECT_EQ(nametab_objectcount(newfile.c_str()), 2);
}
