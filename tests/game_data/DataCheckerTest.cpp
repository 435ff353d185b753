// The game data checker on the shipped file and on broken copies of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataChecker.h"
#include "io/FileUtils.h"

namespace {

// Feeds JSON text to the checker and compares both the message and the 1-based line of the
// problems that come back. One test passes the shipped text whole; the table test splits it into
// lines, edits or deletes one, joins them again and checks the result. Another uses small
// handwritten texts without assets, and the last runs the command on paths and reads its exit code
// and streams. The suite shares one DataAssets, built once the search paths point at the asset
// folders, and restores the earlier paths at the end.
std::string readShipped() {
    // Binary mode keeps the bytes as they are on disk. A file that does not open gives an empty
    // string, so callers have to notice that themselves.
    std::ifstream in(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A trailing newline yields a last empty element: "a\nb\n" becomes "a", "b", "". This lets
// joinLines rebuild the text exactly, and an empty text still gives one empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        // For the last line, end becomes the text size, so start moves to size + 1 and the loop
        // stops.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Puts newlines only between elements, which makes it the inverse of splitLines; an extra one at
// the end would change the text under test.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

/// 0-based index of the first line holding `text` at or after line `from`; -1 when none.
int findLine(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].find(text) != std::string::npos) return i;
    }
    return -1;
}

// Builds the text shown when an expectation fails, one "line: message" row per problem.
std::string describe(const std::vector<DataProblem>& problems) {
    std::string out;
    for (const DataProblem& p : problems) out += std::to_string(p.line) + ": " + p.message + "\n";
    return out;
}

class DataCheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The search paths belong to a shared FileUtils instance, so a copy is kept before they
        // are replaced; without it, tests that follow this suite would run with these folders.
        saved_ = new std::vector<std::string>(eng::FileUtils::getInstance().getSearchPaths());
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        assets_ = new DataAssets();
    }
    static void TearDownTestSuite() {
        // Must come before the delete below, since it reads the saved list.
        eng::FileUtils::getInstance().setSearchPaths(*saved_);
        delete saved_;
        delete assets_;
    }

    static std::vector<std::string>* saved_;
    static DataAssets* assets_;
};

std::vector<std::string>* DataCheckerTest::saved_ = nullptr;
DataAssets* DataCheckerTest::assets_ = nullptr;

TEST_F(DataCheckerTest, ShippedFileHasNoProblem) {
    // The sheets must be there, or the frame checks would pass by doing nothing.
    ASSERT_TRUE(assets_->haveSheets());
    const std::string text = readShipped();
    // Stops here when the file could not be read, rather than letting the checker judge an empty
    // text.
    ASSERT_FALSE(text.empty());
    const std::vector<DataProblem> problems = checkGameData(text, assets_);
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

TEST_F(DataCheckerTest, BrokenCopiesReportEachProblemOnItsLine) {
    // Each row makes one edit to the shipped text, so its anchors must match lines that are really
    // in gamedata.json. When the data changes and an anchor disappears, the assertions below end
    // the whole test at that row.
    struct Case {
        const char* after;       ///< the edit is made after the first line holding this ("" from the top)
        const char* lineWith;    ///< the line edited: the first holding this
        const char* from;        ///< replaced in that line ("*": the whole line); null deletes the line
        const char* to;
        const char* expected;    ///< in the message; null when nothing is to be reported
        // Searched from the top of the text after the edit, so it may hold text that only the edit
        // creates, such as "vehicles": [.
        const char* reportedAt;  ///< the line reported holds this (null: the edited line)
        int lineShift;           ///< lines after that one
        // Compared exactly, so a row also fails when its edit sets off additional problems.
        std::size_t count;       ///< problems in all
    };
    const Case cases[] = {
        // A syntax error shows at the first token that cannot follow.
        {"", "\"camera_offsetY\"", ",", "", "syntax error: Missing a comma", nullptr, 1, 1},
        {"", "\"jumpForceY\"", "*", "    \"jumpForceY\": \"4\",",
         "\"jumpForceY\": \"4\" is a string; the game reads a real", nullptr, 0, 1},
        {"", "\"jumpForceY\"", "\"jumpForceY\"", "\"jumpForceYY\": 4.0, \"jumpForceY\"",
         "unknown key \"jumpForceYY\" in \"player\": the game does not read it (did you mean \"jumpForceY\"?)", nullptr,
         0, 1},
        {"", "\"icon\": \"weapon_kalash.png\"", "weapon_kalash", "weapon_kalsh",
         "no sprite frame \"gui/weapon_kalsh.png\"", nullptr, 0, 1},
        {"", "\"levels/easy_03.tmx\"", "easy_03", "easy_33", "level chunk \"levels/easy_33.tmx\" not found", nullptr,
         0, 1},
        // The last of a list ends its line: it is still reported on it.
        {"", "\"levels/easy_06.tmx\"", "easy_06", "easy_66", "level chunk \"levels/easy_66.tmx\" not found", nullptr,
         0, 1},
        // Integer against real, both ways, as JsonHelper tells them apart.
        {"", "\"camera_friction\"", "0.8", "1", "\"camera_friction\": 1 is an integer, and the game reads only a real",
         nullptr, 0, 1},
        {"", "\"initialLife\"", "*", "    \"initialLife\": 3.0,", "\"initialLife\": 3.0 is a real, and the game reads only an integer",
         nullptr, 0, 1},
        {"", "\"ennemis_type\": 101", "\"stat\": 20,", "\"stat\": 20.0,", "\"stat\": 20.0 is a real", nullptr, 0, 1},
        // "friction" of a block takes any number; a mission's flags take true and false.
        {"", "\"tiles/rock\"", "\"friction\": 0.0", "\"friction\": 0", nullptr, nullptr, 0, 0},
        {"", "\"ennemis_type\": 101", "\"stat\": 20,", "\"stat\": 20, \"is_finished\": false,", nullptr, nullptr, 0, 0},
        {"", "\"maxCombo\"", nullptr, nullptr, "\"gameplay\" has no \"maxCombo\"", "\"gameplay\": {", 0, 1},
        {"", "\"gameplay_type\"", ": 1", ": 7", "\"gameplay_type\" is 7, out of its range: from 1 to 4", nullptr, 0, 1},
        {"", "\"soundName\": \"gun.wav\"", "gun.wav", "gunn.wav", "sound \"gunn.wav\" not found", nullptr, 0, 1},
        {"", "\"skin\": \"sprinta\"", "sprinta", "sprintaa", "\"sprintaa\" is no skin of the skeleton \"sprinta\"",
         nullptr, 0, 1},
        {"\"ennemis\": {", "\"weapon\": \"kalash\"", "kalash", "laser", "no animation \"shoot_laser\"", nullptr, 0, 1},
        {"\"boxes\": {", "\"skin\": \"kalash\"", "kalash", "kalashnikov", "is no skin of the skeleton \"box\"", nullptr,
         0, 1},
        {"", "\"basePath\": \"tiles/ground\"", "ground", "grund", "no sprite frame for 48 of its 48 shapes", nullptr, 0,
         1},
        // A "//" after a value takes the value's line with it.
        {"", "\"autoClimb\"", ",", ", // on", "\"//\" after other text: the game drops the whole line", nullptr, 0, 2},
        {"", "\"scoreGround\":", "\"scoreGround\"", "\"scoreGround\": 2, \"scoreGround\"",
         "\"scoreGround\" is given twice in \"player\": the game reads the first one", nullptr, 0, 1},
        {"", "\"ennemis_type\": 131", "131", "132", "\"ennemis_type\" 132 is not an \"ennemis\" id", nullptr, 0, 1},
        {"", "\"weapon\": 5,", "5", "6", "\"weapon\" 6 is no index of \"weapons\"", nullptr, 0, 1},
        {"", "metal_crate.png", " }", ", \"radius\": 2.0 }", "\"radius\" is not read for element \"205\"", nullptr, 0,
         1},
        {"", "\"jumpSpeed\"", "\"jumpSpeed\"", "\"upForce\": 3.0, \"jumpSpeed\"",
         "only the jetpack (vehicle 1) reads it", nullptr, 0, 1},
        {"", "\"jetpack\": [", "jetpack", "01", "the game draws only from this later list", nullptr, 0, 1},
        {"\"ennemis\": {", "\"shootPatternType\": 3", "3", "9", "\"shootPatternType\" 9 names no pattern", nullptr, 0,
         1},
        {"", "\"rewards\": [", "rewards", "reward", "unknown section \"reward\"", nullptr, 0, 1},
        {"", "\"vehicles\": {", "{", "[", "syntax error", "\"vehicles\": [", 1, 1},
    };
    const std::vector<std::string> shipped = splitLines(readShipped());
    for (const Case& c : cases) {
        // The check on c.to matters: building a std::string from a null pointer is undefined, and
        // the deleting row has null there.
        SCOPED_TRACE(std::string(c.lineWith) + " / " + (c.to ? c.to : "(deleted)"));
        // A fresh copy per row, so edits do not add up.
        std::vector<std::string> lines = shipped;
        // Narrows the search when the same text may occur earlier: the "laser" row looks for
        // "weapon": "kalash" only from the "ennemis" line on.
        const int after = c.after[0] ? findLine(lines, c.after) : 0;
        ASSERT_GE(after, 0);
        const int edited = findLine(lines, c.lineWith, after);
        ASSERT_GE(edited, 0);
        int reported = edited;
        if (c.from && std::string(c.from) == "*") {
            lines[edited] = c.to;
        } else if (c.from) {
            // Only the first occurrence in the line is replaced. In the "scoreGround" row the key
            // becomes "scoreGround": 2, "scoreGround", and the value already on the line stays
            // with the second key.
            const std::size_t at = lines[edited].find(c.from);
            ASSERT_NE(at, std::string::npos);
            lines[edited].replace(at, std::string(c.from).size(), c.to);
        } else {
            // After this, edited is the index of the line that followed the deleted one, so the
            // "maxCombo" row names the "gameplay" line through reportedAt instead.
            lines.erase(lines.begin() + edited);
        }
        if (c.reportedAt) reported = findLine(lines, c.reportedAt);
        ASSERT_GE(reported, 0);
        reported += c.lineShift;

        const std::vector<DataProblem> problems = checkGameData(joinLines(lines), assets_);
        // Not an assertion, so the message and line are still compared when the count is off.
        EXPECT_EQ(problems.size(), c.count) << describe(problems);
        // Rows for accepted input have no message to look for; their count of 0 has already
        // checked them.
        if (!c.expected) continue;
        bool found = false;
        for (const DataProblem& p : problems) {
            if (p.message.find(c.expected) != std::string::npos) {
                found = true;
                EXPECT_EQ(p.line, static_cast<std::size_t>(reported + 1)) << p.message;
            }
        }
        EXPECT_TRUE(found) << "expected \"" << c.expected << "\" in:\n" << describe(problems);
    }
}

TEST_F(DataCheckerTest, FilesThatAreNoGameDataAtAll) {
    struct Case {
        std::string text;
        std::size_t line;
        const char* expected;
    };
    const Case cases[] = {
        {"", 1, "the file is empty"},
        {"// only a comment\n[1, 2]\n", 2, "the top level is a list"},
        {"{\n\"gameplay\": {}\n}", 1, "no section \"tiles\""},
        {"{\n\"gameplay\": {}\n}", 2, "\"gameplay\" has no \"gameplay_type\""},
        {"{\n\"levels\": [],\n\"player\": 3\n}", 3, "section \"player\" is an integer: the game reads an object"},
        // The reader skips a byte-order mark: lines and keys are found as after one.
        {"\xEF\xBB\xBF{\n\"tilez\": {}\n}", 2, "unknown section \"tilez\""},
        {"{\n\"a\": 1,\n\n\"b\" 2}", 4, "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No assets are passed, so these cases depend on the text alone. The number of problems is
        // not checked, only that the expected one is among them.
        const std::vector<DataProblem> problems = checkGameData(c.text, nullptr);
        bool found = false;
        for (const DataProblem& p : problems) {
            if (p.message.find(c.expected) == std::string::npos) continue;
            found = true;
            EXPECT_EQ(p.line, c.line) << p.message;
        }
        EXPECT_TRUE(found) << describe(problems);
    }
}

// Covers the three exit codes: 0 for a file without problems, 1 when problems are found, 2 when
// the file cannot be read.
TEST_F(DataCheckerTest, CommandNamesTheFileOnEveryLineAndTellsUnreadableFiles) {
    std::ostringstream out, err;
    EXPECT_EQ(runDataChecker("", out, err), 0) << out.str();
    EXPECT_NE(out.str().find("gamedata.json: ok"), std::string::npos) << out.str();

    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "/broken_gamedata.json";
    {
        // The inner block closes the stream, which flushes the file before the checker opens it.
        std::ofstream f(path);
        f << "{\n\"tiles\": {},\n\"gameplay\": {}, \"levels\": {}, \"player\": {\"skin\": 3}}\n";
    }
    std::ostringstream broken;
    EXPECT_EQ(runDataChecker(path, broken, err), 1);
    // The text written above has "skin" on its third line, so the output must hold the path, then
    // ":3: ", then the message.
    EXPECT_NE(broken.str().find(path + ":3: \"skin\": 3 is an integer"), std::string::npos) << broken.str();
    EXPECT_NE(broken.str().find(path + ": "), std::string::npos);
    std::remove(path.c_str());

    // A missing file is explained on the error stream, which is why it gets a fresh one here.
    std::ostringstream none, why;
    EXPECT_EQ(runDataChecker(dir + "/no_such_gamedata.json", none, why), 2);
    EXPECT_NE(why.str().find("no_such_gamedata.json"), std::string::npos);
    // Sets the suite's folders again, so a test run after this one finds the paths that
    // SetUpTestSuite chose.
    eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
}

}  // namespace
