// Scene files: a page dumped and loaded again gives the same page, and a
// line the reader cannot take is named with its reason.
#include <cstdio>

#include "routefixture.h"

TEST_F(RouteTest, ADumpedSceneLoadsIntoTheSamePage)
{
    // Each part ends in a newline, so the texts can be joined without breaking a line. The comment
    // and the blank line go in the middle, where the reader must pass over them before it takes
    // the extra block.
    OpenScene(FanInScene(types) + "# a comment\n\n" + SceneBlock(types.multi, "Multi", 1500, 1500) +
              SceneGoto("Multi", types.multiOutputs[1], "Target"));
    // One connector of the multi block hidden.
    PowerBlock* multi = scene->FindPowerBlock("Multi");
    static_cast<GotoBlock&>(multi->GetGotoBlocks()[0]).shown = 0;
    const std::string dumped = DumpScene(*scene);
    // OpenScene puts another page into scene, so the first one is kept here for the comparison of
    // line counts at the end.
    Page* first = scene;
    OpenScene(dumped);
    EXPECT_NE(scene, first);
    const std::string again = DumpScene(*scene);
    // The same lines but the page's name in the first.
    EXPECT_EQ(again.substr(again.find('\n')), dumped.substr(dumped.find('\n')));
    EXPECT_EQ(static_cast<GotoBlock&>(scene->FindPowerBlock("Multi")->GetGotoBlocks()[0]).shown, 0);
    EXPECT_EQ(Gotos(first).size(), Gotos().size());
}

TEST_F(RouteTest, ALineTheReaderCannotTakeIsNamed)
{
    const std::string block = SceneBlock(types.single, "A", 100, 100);
    const std::string single = std::to_string(types.single);
    struct Row {
        std::string text;
        const char* error;
    };
    const Row rows[] = {
        {"box 1 2 3\n", "line 1: a line starts with block, goto or #"},
        {"block " + single + " 100 x * \"B\"\n", "line 1: expected: block <type> <x> <y> <shown> \"<name>\""},
        {"block " + single + " 100 100 * \"B\n", "line 1: expected: block <type> <x> <y> <shown> \"<name>\""},
        {"block " + single + " 100 2000000 * \"B\"\n", "line 1: expected: block <type> <x> <y> <shown> \"<name>\""},
        {"block -5 100 100 * \"B\"\n", "line 1: no palette entry of that block type"},
        {"block " + single + " 100 100 10 \"B\"\n", "line 1: one 0 or 1 per output connector expected"},
        {block + block, "line 2: a block of that name is on the page already"},
        {block + "goto \"A\" \"" + types.singleOutput + "\" \"Nobody\"\n", "line 2: no block of that name on the page"},
        {block + "goto \"A\" \"No such output\" \"A\"\n", "line 2: the block has no output of that name"},
        {block + "goto \"A\" \"" + types.singleOutput + "\"\n",
         "line 2: expected: goto \"<from block>\" \"<output>\" \"<target block>\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row gets a page of its own with a fresh number in its name. On a shared page the
        // block "A" of one row would be a duplicate for the next.
        Page* pPage = new Page(program.get(), ("Bad" + std::to_string(++pages)).c_str(), 1, 0);
        program->AddPage(pPage);
        std::string error;
        EXPECT_FALSE(LoadScene(row.text, *pPage, error));
        EXPECT_EQ(error, row.error);
    }
    EXPECT_EQ(CountBoxes(), 0);
}

TEST_F(RouteTest, TheBenchmarksSceneFilesRouteKeepingTheInvariants)
{
    for (const char* name : {"dense", "chain", "fanin", "backward"}) {
        SCOPED_TRACE(name);
        std::string text;
        // A file that cannot be opened leaves the text empty, and the assertion after the read
        // then ends the test. Without it an empty page would pass, as the loop over its lines
        // would check nothing.
        if (FILE* f = std::fopen((std::string(QV_TEST_DATA_DIR "/") + name + ".scene").c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        ASSERT_FALSE(text.empty());
        LoggingEditChild* pEditor = OpenScene(text);
        ASSERT_NE(pEditor, nullptr);
        for (Goto* pGoto : Gotos())
            ExpectRouteInvariants(*pEditor, *pGoto, std::string(name) == "chain");
    }
}
