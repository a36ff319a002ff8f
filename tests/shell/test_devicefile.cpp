// Device files: the header bytes, the kind words, the name beside the
// patcher, and what is written when something is missing.
#include "shell_fixture.h"

#include <fstream>
#include <iterator>
#include <thread>

#include "sched/qelem_internal.h"
#include "shell/services/devicefile_internal.h"
#include "support/scratchdir.h"
#include "tyx/path.h"

using namespace shelltest;

namespace {

std::string slurp(const std::string &p)
{
    // Binary, so that the header bytes arrive unchanged. A file that can't be opened gives an
    // empty string, and the comparison then fails.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string le32(uint32_t v)
{
    // Lowest byte first whatever the machine's own order: 4 becomes the bytes 4, 0, 0, 0.
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

const std::string kPatcher = "{\n \"patcher\": {\n  \"fileversion\": 1\n }\n}\n";

class DeviceFiles : public Options {
protected:
    void SetUp() override
    {
        Options::SetUp();
        char name[TYX_FILENAME_CHARS] = {};
        ASSERT_EQ(path_frompathname(dir.path().c_str(), &folder, name), 0);
        before = path_getdefault();
        // The tests send bare file names, so the scratch folder becomes the default path: the
        // patchers are found there and the device files are expected beside them.
        path_setdefault(folder, 0);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, before the base class takes down its own part.
        path_setdefault(before, 0);
        Options::TearDown();
    }
    ScratchDir dir;
    int16_t folder = 0, before = 0;
};

} // namespace

TEST(DeviceFileNames, CutAtTheLastDotOnly)
{
    // Without a dot the ending is simply added. In ".hidden" the last dot is the first character,
    // so nothing is left in front of ".amp".
    struct {
        const char *patcher, *device;
    } cases[] = {
        {"synth.tyxpat", "synth.amp"},
        {"plain", "plain.amp"},
        {"a.b.c.json", "a.b.c.amp"},
        {".hidden", ".amp"},
    };
    for (auto &k : cases)
        EXPECT_EQ(tyx::shell::devicefile_name(k.patcher), k.device) << k.patcher;
}

TEST_F(DeviceFiles, TheHeaderNamesTheKindAndTheLengthThenTheBytesFollow)
{
    dir.write("synth.tyxpat", kPatcher);
    // A kind is given as the whole word or its first letter; a number or an empty word counts as
    // audio.
    struct {
        std::vector<atom> args;
        const char *kind;
    } cases[] = {
        {{S("midi"), S("synth.tyxpat")}, "mmmm"},
        {{S("m"), S("synth.tyxpat")}, "mmmm"},
        {{S("instrument"), S("synth.tyxpat")}, "iiii"},
        {{S("i"), S("synth.tyxpat")}, "iiii"},
        {{S("audio"), S("synth.tyxpat")}, "aaaa"},
        {{S("a"), S("synth.tyxpat")}, "aaaa"},
        {{L(3), S("synth.tyxpat")}, "aaaa"},
        {{S(""), S("synth.tyxpat")}, "aaaa"},
        // A name alone is the patcher's name, and the kind is audio.
        {{S("synth.tyxpat")}, "aaaa"},
        {{S("synth.tyxpat"), S("ignored")}, "aaaa"},
    };
    for (auto &k : cases) {
        // The output of the case before is removed, so the bytes compared can only come from this
        // run.
        std::filesystem::remove(dir / "synth.amp");
        send("makeamp", k.args);
        std::string bytes = slurp(dir / "synth.amp");
        // Five parts of four bytes each make a header of 20: "ampf", the length 4 of the kind, the
        // kind, "ptch" and the length of the patcher. The patcher's bytes follow unchanged.
        std::string want = std::string("ampf") + le32(4) + k.kind + "ptch" +
                           le32(static_cast<uint32_t>(kPatcher.size())) + kPatcher;
        EXPECT_EQ(bytes, want) << k.kind << " " << k.args.size();
    }
}

TEST_F(DeviceFiles, ASecondRunOverwritesWithTheSameBytes)
{
    dir.write("two.tyxpat", kPatcher);
    // Longer than the file about to be written, so bytes left from the old one would show in the
    // size.
    dir.write("two.amp", std::string(5000, 'x'));
    send("makeamp", {S("midi"), S("two.tyxpat")});
    std::string first = slurp(dir / "two.amp");
    ASSERT_EQ(first.size(), kPatcher.size() + 20);
    send("makeamp", {S("midi"), S("two.tyxpat")});
    EXPECT_EQ(slurp(dir / "two.amp"), first);
}

TEST_F(DeviceFiles, NothingIsWrittenWithoutAPatcher)
{
    dir.write("empty.tyxpat", "");
    send("makeamp", {S("midi"), S("empty.tyxpat")});
    send("makeamp", {S("midi"), S("shelltest_nowhere.tyxpat")});
    send("makeamp", {S("midi")}); // the dialog, which headless is cancelled
    send("makeamp");
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.amp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "shelltest_nowhere.amp"));
    // None of the four sends may report an error either: an empty patcher, one that isn't found
    // and a cancelled dialog all end quietly.
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
}

TEST_F(DeviceFiles, AnOutputThatCannotBeWrittenIsReported)
{
    dir.write("locked.tyxpat", kPatcher);
    std::filesystem::create_directory(dir / "locked.amp"); // a folder in the way
    send("makeamp", {S("audio"), S("locked.tyxpat")});
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "Could not open locked.amp for writing"));
}

TEST_F(DeviceFiles, SentOffTheMainThreadItIsWrittenByTheMainThread)
{
    dir.write("later.tyxpat", kPatcher);
    // The thread is joined before the check, so the send has already returned. A missing file then
    // means the work was put off, not that the thread was slow.
    std::thread([this] { send("makeamp", {S("midi"), S("later.tyxpat")}); }).join();
    EXPECT_FALSE(std::filesystem::exists(dir / "later.amp")) << "waits for the main thread";
    // Runs the waiting work on the main thread; the file must be there as soon as this returns.
    sched_dequeue();
    EXPECT_EQ(slurp(dir / "later.amp").size(), kPatcher.size() + 20);
}
