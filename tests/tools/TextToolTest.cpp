/*
 * Drives the built fennick-text program through a shell pipe and checks everything it prints, with
 * standard error merged in, together with its exit status. One test calls TextToolArguments::parse
 * directly instead. Exit code 0 goes with printed rows and no "fennick-text: " problem lines. Exit
 * code 2 goes with named problems or bad input. The TextToolProgramTest fixture builds a real
 * FieldModel on a headless scene, so saved .plist programs can place their cards relative to the
 * field's own row connectors; the tool then reads those files back in a separate process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cards/CardCatalogue.h"
#include "editor/FieldModel.h"
#include "engine/core/PropertyList.h"
#include "engine/testing/HeadlessHarness.h"
#include "tools/TextToolArguments.h"

namespace {

// exitCode is -1 when popen failed or the tool did not end through a normal exit, so such runs
// never match an expected 0 or 2.
struct Run {
    int exitCode;
    std::string output;
};

// Runs the built tool with arguments and captures what it prints.
Run runTool(const std::string& arguments, const std::string& workingFolder = "") {
    // "2>&1" sends standard error into the same pipe, so problem lines and printed rows land in
    // one string that the tests search.
    std::string command = std::string(FENNICK_BINARY_DIR) + "/tools/fennick-text " + arguments + " 2>&1";
    if (!workingFolder.empty()) {
        // The cd runs in the same shell ahead of the tool, so a relative --program path is
        // resolved against workingFolder and not against the test's own folder.
        command = "cd '" + workingFolder + "' && " + command;
    }
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> buffer{};
    // fgets reads at most 255 characters per call; a longer line comes back in pieces that are
    // simply appended, so output stays complete. A null pipe skips the loop and leaves output
    // empty.
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe)) {
        output += buffer.data();
    }
    // pclose yields the shell's wait status, which is the tool's status because the tool is the
    // shell's last command; WEXITSTATUS extracts the code from it.
    int status = pipe ? ::pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(TextToolTest, PrintsTheJamExampleWithItsPauses) {
    // "-" leaves row 3 empty, yet numbering still counts it: rows print as 10 times their row
    // number, so row 4's GOTO is 40 and nothing appears for 30.
    auto run = runTool("--target jam led1 wait_any=2 - loop_inf_end");
    // The example's endless-loop end has no start: the board would answer
    // "Line error", so the check names it and the exit code says so.
    EXPECT_EQ(run.exitCode, 2);
    // The problem line comes first, and the rows are still printed after it.
    EXPECT_EQ(run.output,
              "fennick-text: row 4, loop_inf_end: Put the loop's start card before its end card\n"
              "[50 ms, echo] 10 LED 1\\r\\n\n"
              "[50 ms, echo] 20 WAIT 120\\r\\n\n"
              "[50 ms, echo] 40 GOTO @LOOP\\r\\n\n");
}

// A case with no expected lines must exit with 0 and print no problem line. Otherwise there must
// be exactly one "fennick-text: " line per expected message, each ending the line. Row numbers
// count "-" rows, so loop_any_start=0 after led1, wait_any and "-" is row 4.
TEST(TextToolTest, ProblemsAreNamedOneALineWithRowAndCardAndExitCodeTwo) {
    struct Case {
        const char* arguments;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"loop_inf_start led1 wait1 led0 wait1 loop_inf_end", {}},
        {"loop_any_start beep loop_any_end", {"row 1, loop_any_start: Type how many times to repeat"}},
        {"led1 wait_any - loop_any_start=0 beep loop_any_end",
         {"row 2, wait_any: Type how long to wait",
          "row 4, loop_any_start=0: Type how many times to repeat"}},
        {"wait_any=20000", {"row 1, wait_any=20000: Type a wait from 0 to 546 seconds"}},
        {"loop_3_start loop_3_start loop_3_start loop_3_start loop_3_start loop_3_start loop_3_start beep "
         "loop_3_end loop_3_end loop_3_end loop_3_end loop_3_end loop_3_end loop_3_end",
         {"row 7, loop_3_start: At most 6 repeat loops can be inside each other"}},
        {"--target latte loop_5_start beep",
         {"row 1, loop_5_start: Put the loop's end card after its start card"}},
    };
    for (const Case& c : cases) {
        auto run = runTool(c.arguments);
        SCOPED_TRACE(std::string(c.arguments) + "\n" + run.output);
        EXPECT_EQ(run.exitCode, c.lines.empty() ? 0 : 2);
        std::size_t problemLines = 0;
        // Restarting the search at at + 1 counts each occurrence of the prefix once, so an extra
        // or repeated problem line changes the count.
        for (std::size_t at = run.output.find("fennick-text: "); at != std::string::npos;
             at = run.output.find("fennick-text: ", at + 1)) {
            ++problemLines;
        }
        EXPECT_EQ(problemLines, c.lines.size());
        for (const char* line : c.lines) {
            EXPECT_NE(run.output.find(std::string("fennick-text: ") + line + "\n"), std::string::npos)
                << line;
        }
        // Every case, failing ones included, must still print program text ending in "ms, echo]".
        EXPECT_NE(run.output.find("ms, echo]"), std::string::npos) << "the text is printed all the same";
    }
}

// The whole --send sequence for latte is pinned: the lines the tool adds before and after the
// program, each with its own delay, and only the program's lines marked "echo". Changing any
// wrapper line or delay fails here.
TEST(TextToolTest, WholeSendShowsCommandsAroundTheProgramOnLatte) {
    auto run = runTool("--send --target latte led1");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "[20 ms]  \n"
              "[5 ms] ms\\nled(0)\\nout(0)\\nexit()\\n\n"
              "[5 ms] cat uart > .\\n\n"
              "[5 ms, echo] var i=0;var o=0;\\n\n"
              "[5 ms, echo] led(1);\\n\n"
              "[5 ms] while(uart()!=-1){led(0);out(0);}\\n\n"
              "[2000 ms] \\x04\\n\n"
              "[5 ms] ms .\\n\n");
}

// Only the message fragment is checked, anywhere in the output. "1,5", "0x10" and "inf" must all
// be refused as numbers, while "1.5" is accepted in the parse test below.
TEST(TextToolTest, BadInputGetsAClearMessageAndExitCodeTwo) {
    const std::pair<const char*, const char*> cases[] = {
        {"led2", "unknown card 'led2'"},
        {"led1=3", "does not take a number"},
        {"wait_any=1,5", "is not a number"},
        {"wait_any=0x10", "is not a number"},
        {"wait_any=inf", "is not a number"},
        {"--target basic led1", "unknown target 'basic'"},
        {"--target", "--target needs"},
        {"--frobnicate", "unknown option"},
        {"--program", "--program needs"},
        {"--program=", "--program needs"},
        {"--program some.plist led1", "not both"},
    };
    for (const auto& [arguments, message] : cases) {
        auto run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.output.find(message), std::string::npos) << arguments << ": " << run.output;
    }
    // 41 " led1" words make 41 one-card rows; only the exit code is checked for that count.
    std::string tooMany;
    for (int i = 0; i < 41; ++i) tooMany += " led1";
    EXPECT_EQ(runTool(tooMany).exitCode, 2);
}

TEST(TextToolTest, ArgumentsBuildRowsWithSlotsAndValues) {
    // "+" puts two cards on one row (led1 in slot 0, wait_any in slot 1), "-" makes an empty row,
    // and "--target=latte" is accepted in the joined form.
    auto parsed = TextToolArguments::parse({"--target=latte", "led1+wait_any=1.5", "-", "beep"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.target, CodeTarget::latte);
    EXPECT_EQ(parsed.rows.rowCount(), 3u);
    EXPECT_EQ(parsed.rows.slotCard(0, 1), (StatementCard{2, 2, "1.5"}));
    // slotCard of an empty slot tests false, which is how row 1's "-" shows up.
    EXPECT_FALSE(parsed.rows.slotCard(1, 0));
    EXPECT_EQ(parsed.rows.slotCard(2, 0), (StatementCard{2, 3, ""}));
}

// Saved program files written where the real field puts its slots, read back
// by the tool in its own process.
class TextToolProgramTest : public ::testing::Test {
  protected:
    // The view is attached to the harness scene before the model is built from it. The ASSERT
    // stops the test when the model cannot be created, so later steps never use a null model.
    void SetUp() override {
        folder = engine::HeadlessHarness::makeTempDirectory();
        view = FieldModel::createFieldView(nullptr);
        harness.runScene()->addChild(view.get());
        model = FieldModel::create(view.get());
        ASSERT_NE(model, nullptr) << "the field needs the pictures in build/resources";
    }

    // An entry for the named card with its connector `offset` from row's slot
    // connector; an attached card's centre lies 100 right of its connector.
    engine::Value cardOnRow(const char* name, int row, engine::Vec2 offset = {}, const char* value = "",
                            int zorder = 1) const {
        // The result of findCard is dereferenced unchecked, so each name passed here must exist in
        // the catalogue.
        const CardRef card = *CardCatalogue::findCard(name);
        // Worked example: row connector (cx, cy) with offset (-12, 9) gives a card centre of (cx +
        // 88, cy + 9). x and y are truncated to int in the entry.
        const engine::Vec2 at = model->getRow(row).connectorPoint + engine::Vec2(100, 0) + offset;
        return engine::Value(engine::ValueMap{{"tab", engine::Value(static_cast<int>(card.cardSet))},
                                              {"index", engine::Value(static_cast<int>(card.index))},
                                              {"x", engine::Value(static_cast<int>(at.x))},
                                              {"y", engine::Value(static_cast<int>(at.y))},
                                              {"zorder", engine::Value(zorder)},
                                              {"value", engine::Value(value)}});
    }
    std::string write(const std::string& name, const std::string& text) const {
        // Binary mode writes the text byte for byte; the returned path is the same folder + name
        // the tool will be given.
        std::ofstream(folder + name, std::ios::binary) << text;
        return folder + name;
    }
    std::string write(const std::string& name, const engine::ValueVector& program) const {
        // This overload serialises the array of card dictionaries to property-list XML, the form
        // the tool reads with --program.
        return write(name, engine::PropertyList::toXml(engine::Value(program)));
    }

    std::string folder;
    engine::HeadlessHarness harness;
    engine::RefPtr<FieldScrollView> view;
    std::unique_ptr<FieldModel> model;
};

// The file's rows must print exactly what the equivalent command-line rows print, under three
// option sets, so file loading and argument parsing have to agree. The card off its slot must
// snap, and the beep 400 to the right must be left out.
TEST_F(TextToolProgramTest, ProgramFilePrintsWhatItsRowsWouldSend) {
    // Written out of order, one card a little off its slot (it snaps), one
    // lying free beside the rows (not part of the program).
    const std::string path = write(
        "3.plist", engine::ValueVector{cardOnRow("loop_inf_end", 3), cardOnRow("led1", 1, {-12, 9}),
                                       cardOnRow("loop_inf_start", 0), cardOnRow("wait_any", 2, {}, "2"),
                                       cardOnRow("beep", 6, {400, 0})});
    const std::string rows = "loop_inf_start led1 wait_any=2 loop_inf_end";
    for (const char* options : {"--target jam", "--target latte", "--send --target jam"}) {
        auto fromFile = runTool(std::string(options) + " --program " + path);
        auto fromRows = runTool(std::string(options) + " " + rows);
        EXPECT_EQ(fromFile.exitCode, 0) << options << ": " << fromFile.output;
        EXPECT_EQ(fromFile.output, fromRows.output) << options;
    }
    // Without --target, the output has the same form as --target jam in the first test, with the
    // loop start on row 1 numbered 10.
    EXPECT_EQ(runTool("--program " + path).output,
              "[50 ms, echo] 10 @LOOP\\r\\n\n"
              "[50 ms, echo] 20 LED 1\\r\\n\n"
              "[50 ms, echo] 30 WAIT 120\\r\\n\n"
              "[50 ms, echo] 40 GOTO @LOOP\\r\\n\n");
}

// Both targets must report the same two problems: 65537 lies above 32767, and wait_any has an
// empty value.
TEST_F(TextToolProgramTest, ASavedProgramIsCheckedAsPlayChecksIt) {
    // An old file: a count typed before counts were limited, a wait with no number.
    const std::string path =
        write("4.plist", engine::ValueVector{cardOnRow("loop_any_start", 0, {}, "65537"),
                                             cardOnRow("wait_any", 1), cardOnRow("loop_any_end", 2)});
    for (const char* target : {"jam", "latte"}) {
        auto run = runTool(std::string("--target ") + target + " --program " + path);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(
                      "fennick-text: row 1, loop_any_start=65537: Type a whole number from 1 to 32767\n"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("fennick-text: row 2, wait_any: Type how long to wait\n"),
                  std::string::npos)
            << run.output;
    }
}

// Skipped entries are named by their 1-based position in the array: setSeven is card 2,
// indexMinusOne card 3, withoutTab card 4 and the bare string card 5. Skipping does not make the
// exit code 2.
TEST_F(TextToolProgramTest, CardsThatCannotBeLaidAreNamedAndTheRestIsPrinted) {
    engine::ValueMap withoutTab = cardOnRow("led0", 2).asValueMap();
    withoutTab.erase("tab");
    engine::ValueMap textX = cardOnRow("beep", 5).asValueMap();
    textX["x"] = engine::Value("left");  // read as 0: the card is kept, free
    engine::ValueMap setSeven = cardOnRow("led0", 3).asValueMap();
    setSeven["tab"] = engine::Value(7);
    engine::ValueMap indexMinusOne = cardOnRow("led0", 4).asValueMap();
    indexMinusOne["index"] = engine::Value(-1);
    // The last entry, led0 on row 1, prints as "20 LED 0" after row 0's "10 LED 1", even though
    // malformed entries lie between them in the array.
    const std::string path = write(
        "5.plist", engine::ValueVector{cardOnRow("led1", 0), engine::Value(setSeven),
                                       engine::Value(indexMinusOne), engine::Value(withoutTab),
                                       engine::Value("led0"), engine::Value(textX), cardOnRow("led0", 1)});
    auto run = runTool("--program " + path);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"card 2 skipped: tab 7 index 1 is not in the card catalogue",
                             "card 3 skipped: tab 0 index -1 is not in the card catalogue",
                             "card 4 skipped: no numeric \"tab\" and \"index\"",
                             "card 5 skipped: not a dictionary", "10 LED 1", "20 LED 0"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << " in\n" << run.output;
    }
    // The entry with the text x (card 6) is kept without any message, but it lies free, so no BEEP
    // is printed.
    EXPECT_EQ(run.output.find("card 6"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("BEEP"), std::string::npos) << "the card at x 0 lies free";
}

TEST_F(TextToolProgramTest, FilesThatAreNotProgramsStopWithExitCodeTwo) {
    // A folder named like a .plist must fail with the same "cannot read" as a missing file.
    std::filesystem::create_directories(folder + "folder.plist");
    const std::pair<std::string, const char*> cases[] = {
        {folder + "missing.plist", "cannot read"},
        {folder + "folder.plist", "cannot read"},
        {write("cut.plist",
               engine::PropertyList::toXml(engine::Value(engine::ValueVector{cardOnRow("led1", 0)}))
                   .substr(0, 120)),
         "is not a property list"},
        {write("list.plist",
               engine::PropertyList::toXml(engine::Value(engine::ValueMap{
                   {"lastid", engine::Value(1)}, {"datas", engine::Value(engine::ValueVector{})}}))),
         "root is not an array"},
        {write("text.plist", "led1 wait1"), "is not a property list"},
    };
    for (const auto& [path, message] : cases) {
        auto run = runTool("--program " + path);
        EXPECT_EQ(run.exitCode, 2) << path << ": " << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << path << ": " << run.output;
        // No "[50 ms" line may appear, so nothing is printed as a program when the file itself is
        // refused.
        EXPECT_EQ(run.output.find("[50 ms"), std::string::npos) << "nothing printed as a program";
    }
}

TEST_F(TextToolProgramTest, RelativePathIsReadFromTheWorkingFolder) {
    write("7.plist", engine::ValueVector{cardOnRow("beep", 0)});
    // The tool runs from folder, so the bare name "7.plist" only works if relative paths are taken
    // from the working folder.
    auto run = runTool("--program 7.plist", folder);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "[50 ms, echo] 10 BEEP\\r\\n\n");
}

}  // namespace
