/*
 * Checks that property list text becomes nested value maps with the expected value for each kind
 * of element, and that bad input gives an empty map or a default value instead of a failure. One
 * sample document serves both the direct parse and the read from disk, so the disk test only has
 * to cover what the file layer adds: search paths, missing files and refused names. Where a
 * complaint is expected, a log capture is alive during the call.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "IoTestSupport.h"
#include "io/FileUtils.h"
#include "io/Plist.h"

using eng::Value;
using eng::ValueMap;
using eng::valueAt;

namespace {

// The blob spans two indented lines, the list ends in an array with no children, and lonelyKey is
// followed by a closing tag instead of a value; the first test relies on each of these.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>hero_run_01.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{30,40}}</string>
            <key>rotated</key><true/>
            <key>trimmed</key><false/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>big</key><integer>5000000000</integer>
        <key>scale</key><real>0.5</real>
        <key>textureFileName</key><string>sheet.png</string>
        <key>created</key><date>2024-01-02T03:04:05Z</date>
        <key>blob</key><data>
            AAEC
            AwQ=
        </data>
        <key>list</key><array><integer>1</integer><string>two</string><array/></array>
        <key>empty</key><string></string>
        <key>lonelyKey</key>
    </dict>
</dict>
</plist>
)";

}  // namespace

TEST(Plist, ReadsEveryValueKind) {
    ValueMap root = eng::parsePlist(kSheet, "sheet");
    const ValueMap& frame = valueAt(valueAt(root, "frames").asValueMap(), "hero_run_01.png").asValueMap();
    EXPECT_EQ(valueAt(frame, "frame").asString(), "{{2,4},{30,40}}");
    EXPECT_EQ(valueAt(frame, "rotated"), Value(true));
    EXPECT_EQ(valueAt(frame, "trimmed"), Value(false));

    const ValueMap& meta = valueAt(root, "metadata").asValueMap();
    EXPECT_EQ(valueAt(meta, "format"), Value(2));
    EXPECT_DOUBLE_EQ(valueAt(meta, "big").asDouble(), 5000000000.0);  // kept, not wrapped
    EXPECT_EQ(valueAt(meta, "scale"), Value(0.5));
    EXPECT_EQ(valueAt(meta, "textureFileName").asString(), "sheet.png");
    EXPECT_EQ(valueAt(meta, "created").asString(), "2024-01-02T03:04:05Z");
    // Data stays base64 text: only the white space goes, so AAEC and AwQ= join into one string.
    EXPECT_EQ(valueAt(meta, "blob").asString(), "AAECAwQ=");
    const auto& list = valueAt(meta, "list").asValueVector();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], Value(1));
    EXPECT_EQ(list[1], Value("two"));
    EXPECT_EQ(list[2].getType(), Value::Type::VECTOR);
    EXPECT_EQ(valueAt(meta, "empty"), Value(""));
    // An empty string element is kept as a value, but a key with no value after it is dropped.
    EXPECT_EQ(meta.count("lonelyKey"), 0u);
}

TEST(Plist, BrokenTextGivesAnEmptyMapAndALogLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"not xml", "<plist><dict><key>a</key>"},
        {"array root", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"empty plist", "<plist version=\"1.0\"></plist>"},
        {"other root", "<svg/>"},
        {"empty text", ""},
    };
    // A new capture for each case stops an earlier log line from satisfying a later check.
    for (const auto& c : cases) {
        iotest::LogCapture cap;
        EXPECT_TRUE(eng::parsePlist(c.second, c.first).empty()) << c.first;
        EXPECT_TRUE(cap.contains(c.first)) << c.first << ": " << cap.all();
    }
}

TEST(Plist, BadNumbersAndDeepNestingDoNotFail) {
    // The 500 nested arrays exceed the depth the parser follows, yet d is still an array and the
    // keys after it are still read.
    std::string deep = "<plist><dict><key>d</key>";
    for (int i = 0; i < 500; ++i) deep += "<array>";
    for (int i = 0; i < 500; ++i) deep += "</array>";
    deep += "<key>n</key><integer>twelve</integer><key>r</key><real>x</real><key>i2</key><integer>12.0</integer>"
            "</dict></plist>";
    iotest::LogCapture cap;
    ValueMap root = eng::parsePlist(deep, "deep");
    EXPECT_EQ(valueAt(root, "n"), Value(0));
    EXPECT_EQ(valueAt(root, "r"), Value(0.0));
    EXPECT_EQ(valueAt(root, "i2"), Value(12));
    EXPECT_EQ(valueAt(root, "d").getType(), Value::Type::VECTOR);
    EXPECT_TRUE(cap.contains("nesting")) << cap.all();
}

TEST(Plist, ReadsAssetFilesThroughTheSearchPath) {
    iotest::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(dir.file("smoke.plist")) << kSheet;
    auto saved = eng::FileUtils::getInstance().getSearchPaths();
    eng::FileUtils::getInstance().setSearchPaths({dir.path()});
    EXPECT_EQ(valueAt(valueAt(eng::readPlistFile("smoke.plist"), "metadata").asValueMap(), "format"), Value(2));
    {
        iotest::LogCapture cap;
        EXPECT_TRUE(eng::readPlistFile("missing.plist").empty());
        EXPECT_TRUE(eng::readPlistFile("../smoke.plist").empty());
        EXPECT_EQ(cap.lines.size(), 2u) << cap.all();
    }
    // The checks above are EXPECTs, which carry on after a failure, so this restore is still
    // reached.
    eng::FileUtils::getInstance().setSearchPaths(saved);
}
