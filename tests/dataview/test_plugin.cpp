// A plug-in bundle built against the framework alone makes a model, adds
// its columns and rows and answers the model's cell requests: loaded by name
// through the real loader with the interface handed over.
#include "files/loader_fixture.h"

#include <filesystem>

#include "dataview_fixture.h"
#include "handover/handover_internal.h"

namespace {

namespace fs = std::filesystem;
using dvtest::S;

class PluginClientTest : public loader_test::LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        ASSERT_TRUE(handover_load(TYX_TEST_FRAMEWORK));
        fs::copy(fs::path(TYX_TEST_DATAVIEW_BUNDLES) / "tyxdvclient.tyo",
                 fs::path(dir / "lib") / "tyxdvclient.tyo", fs::copy_options::recursive);
        console_takerows();
        tyx::dataview::set_observer_maker(dvtest::make_view);
        dvtest::log().clear();
        dvtest::views().clear();
    }
    void TearDown() override
    {
        dvtest::views().clear();
        LoaderTest::TearDown();
    }
};

TEST_F(PluginClientTest, APluginMakesAModelWithColumnsAndRowsThroughTheFramework)
{
    object *x = static_cast<object *>(object_new_typed(S("box"), S("tyxdvclient"), 0, nullptr));
    ASSERT_NE(x, nullptr);
    auto *model = static_cast<object *>(object_method(x, S("getmodel")));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(object_classname(model), S("jdataview"));
    EXPECT_EQ(jdataview_getclient(model), x);
    EXPECT_EQ(jdataview_getnumrows(model), 3);
    ASSERT_EQ(jdataview_getnumcolumns(model), 2);
    // The second column went ahead of the first.
    EXPECT_EQ(jcolumn_getname(jdataview_getnthcolumn(model, 0)), S("value"));
    EXPECT_EQ(jcolumn_getwidth(jdataview_getnamedcolumn(model, S("name"))), 80);
    char text[32];
    EXPECT_EQ(
        jdataview_getcelltext(model, S("name"), jdataview_id2row(model, 1), text, sizeof text), 0);
    EXPECT_STREQ(text, "name 2");

    object *pv = dvtest::new_pv();
    jdataview_patchervis(model, pv);
    dvtest::take_log();
    object_free(x); // the bundle frees its model
    EXPECT_EQ(dvtest::take_log(), (std::vector<std::string>{"A modelfreed"}));
    object_free(pv);
    EXPECT_TRUE(tyxtest::rows_of_kind(tyxtest::ERROR).empty());
}

} // namespace
