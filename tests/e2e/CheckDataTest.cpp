// The host's game data checker: exit codes and what it prints.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "HostProcess.h"

// Runs the host as a separate process on good data, faulty data, a missing file and two flags that
// do not go together, and tells the cases apart by exit code and printed text.
TEST(CheckData, ExitsZeroOnTheShippedFileOneOnProblemsTwoOnBadFlags) {
    e2e::RunResult shipped = e2e::runHost("--check-data");
    EXPECT_EQ(shipped.exitCode, 0) << shipped.out;
    EXPECT_NE(shipped.out.find("gamedata.json: ok"), std::string::npos) << shipped.out;

    e2e::TempDir dir;
    const std::string file = dir.path() + "/gamedata.json";
    {
        std::ofstream f(file);
        // The faulty value stands on the third line, after the brace and the comment, hence the
        // ":3:" expected below. The inner scope closes the file so that the host reads it whole.
        f << "{\n// the gameplay section\n\"gameplay\": { \"gameplay_type\": \"1\" }\n}\n";
    }
    e2e::RunResult broken = e2e::runHost("--check-data " + file);
    EXPECT_EQ(broken.exitCode, 1) << broken.out;
    EXPECT_NE(broken.out.find(file + ":3: \"gameplay_type\": \"1\" is a string"), std::string::npos) << broken.out;

    EXPECT_EQ(e2e::runHost("--check-data " + dir.path() + "/missing.json").exitCode, 2);
    EXPECT_EQ(e2e::runHost("--check-data --check-level x.tmx").exitCode, 2);
}
