// Reading atlases and skeleton JSON: what is read, scaling, and bad input.
#include <cmath>
#include <string>

#include "Skeleton.h"
#include "SkeletonTestUtil.h"

using namespace skeltest;

// Builds atlases and skeleton data from short texts in memory and compares the parsed fields with
// numbers worked out by hand. The usual path runs from atlas text through a fake texture loader to
// regions, then from skeleton JSON plus that atlas to bones, slots, skins and animations, with
// attachments bound to regions by name. Refused input shows as a null result with a log line for
// atlases or an error text for JSON, while lesser problems leave the data usable and fill a
// warning. Two tests go on to build a live skeleton, because very deep bone chains also have to
// pose correctly.
TEST(Atlas, ReadsPagesAndRegions) {
    auto atlas = makeAtlas();
    ASSERT_TRUE(atlas);
    // This has to stop the test on failure, since the next line indexes the first page.
    ASSERT_EQ(atlas->getPages().size(), 1u);
    const skel::AtlasPage& page = atlas->getPages()[0];
    EXPECT_EQ(page.name, "parts.png");
    EXPECT_EQ(page.width, 256);
    EXPECT_TRUE(page.nearest);
    ASSERT_NE(page.texture, nullptr);
    EXPECT_EQ(page.texture->getFilter(), eng::Texture2D::Filter::NEAREST);

    const skel::AtlasRegion* arm = atlas->findRegion("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->x, 32);
    EXPECT_EQ(arm->width, 16);
    EXPECT_EQ(arm->height, 8);
    EXPECT_EQ(arm->originalWidth, 16);  // orig defaults to size
    EXPECT_FALSE(arm->rotate);
    // Texture coordinates are page pixels divided by the page size of 256 x 128. The arm starts at
    // x 32 and is 16 wide, so u runs from 32/256 to 48/256, and its height of 8 from y 0 ends v at
    // 8/128.
    EXPECT_FLOAT_EQ(arm->u0, 32.f / 256.f);
    EXPECT_FLOAT_EQ(arm->u1, 48.f / 256.f);
    EXPECT_FLOAT_EQ(arm->v1, 8.f / 128.f);
    EXPECT_EQ(arm->texture, page.texture);
    EXPECT_EQ(atlas->findRegion("nothing"), nullptr);
}

// The atlas text gives the hat's size as 12 x 6 before turning, so on the page it covers 6 x 12
// pixels from (64, 0) to (70, 12). Swapping the sides in only one place would sample the
// neighbouring pixels.
TEST(Atlas, RotatedRegionOccupiesSwappedRectangleAndTurnsItsCorners) {
    auto atlas = makeAtlas();
    const skel::AtlasRegion* hat = atlas->findRegion("hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(hat->rotate);
    eng::Rect r = hat->getPageRect();
    EXPECT_EQ(r.size.width, 6.f);
    EXPECT_EQ(r.size.height, 12.f);
    // Stored turned clockwise: the picture's top-left sits at the stored top-right.
    float u, v;
    // Corners are named in the upright picture, with (0, 0) as its top-left. That corner lies at
    // page pixel (70, 0), hence u 70/256 and v 0.
    hat->cornerUV(0, 0, u, v);
    EXPECT_FLOAT_EQ(u, 70.f / 256.f);
    EXPECT_FLOAT_EQ(v, 0.f);
    hat->cornerUV(1, 1, u, v);  // bottom-right -> stored bottom-left
    EXPECT_FLOAT_EQ(u, 64.f / 256.f);
    EXPECT_FLOAT_EQ(v, 12.f / 128.f);
}

TEST(Atlas, MalformedTextIsRefusedWithOneLogLine) {
    // Two of the size cases catch different mistakes: 4294967300 is 2^32 + 4 and would wrap to a
    // plausible 4 in 32 bits, while 100000 fits an int and needs a separate limit.
    const char* cases[] = {
        "",                                   // no page
        "size: 4,4\n",                        // an entry before any page name
        "p.png\nsize: x,4\n",                 // bad page size
        "p.png\nsize: 4,4\nr\n  xy: 1\n",     // xy with one number
        "p.png\nsize: 4,4\nr\n  size: -3, 2\n",
        "p.png\nsize: 4294967300,4\n",      // beyond an int
        "p.png\nsize: 100000,4\n",          // beyond any texture
        "p.png\nr\n  xy: 2, 70000\n",
        "[[[[[[[[[[\n",                      // a page that is no picture
        "../up.png\n",                       // a page outside the asset root
        "p.png\nr\x01\n  xy: 1, 1\n",       // a control character
    };
    for (const char* text : cases) {
        // A fresh capture for each case keeps the count of one from including lines logged by
        // earlier cases.
        LogCapture log;
        EXPECT_EQ(skel::Atlas::createFromText(text, "", fakeLoader(), "bad"), nullptr) << text;
        EXPECT_EQ(log.lines.size(), 1u) << text;
    }
}

TEST(Atlas, MissingPagePictureKeepsRegionsWithoutTexture) {
    LogCapture log;
    // The loader fails for every path. Loading still succeeds, and the logged path shows that the
    // directory argument is put in front of the page name.
    auto atlas = skel::Atlas::createFromText(kAtlasText, "dir/", [](const std::string&) { return nullptr; });
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(log.contains("dir/parts.png"));
    const skel::AtlasRegion* body = atlas->findRegion("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->texture, nullptr);
    // The declared page size still gives texture coordinates.
    EXPECT_FLOAT_EQ(body->u1, 20.f / 256.f);
}

TEST(SkeletonJson, ReadsBonesSlotsSkinsAndAnimations) {
    auto data = makeData();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->bones.size(), 4u);
    EXPECT_EQ(data->bones[2].name, "arm");
    // Parents are stored as indices into the bone list, which follows file order: root 0, body 1,
    // arm 2, head 3.
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(data->bones[2].length, 10.f);
    ASSERT_EQ(data->slots.size(), 3u);
    EXPECT_EQ(data->slots[0].attachmentName, "body");
    EXPECT_EQ(data->slots[2].attachmentName, "");
    // Slot colours are hex text in RGBA order: ff000080 gives red 255, green 0, blue 0 and alpha
    // 0x80, which is 128 of 255.
    EXPECT_NEAR(data->slots[1].color.a, 128.f / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(data->slots[1].color.g, 0.f);

    ASSERT_NE(data->getDefaultSkin(), nullptr);
    // The mesh attachment is skipped; the region ones are kept.
    EXPECT_EQ(data->getDefaultSkin()->entries.size(), 3u);
    const skel::Skin* red = data->findSkin("red");
    ASSERT_NE(red, nullptr);
    // Attachments are found by slot index and by their key in the skin. The red skin keeps the key
    // "body" but its "name" entry points to another region, so changing skins changes the picture
    // without renaming the slot's attachment.
    const skel::RegionAttachment* redBody = red->find(0, "body");
    ASSERT_NE(redBody, nullptr);
    EXPECT_EQ(redBody->regionName, "red/body");
    ASSERT_NE(redBody->region, nullptr);
    EXPECT_EQ(redBody->region->x, 96);

    const skel::Animation* shoot = data->findAnimation("shoot");
    ASSERT_NE(shoot, nullptr);
    // The duration is the time of the last key, here 0.5 for both the arm and the body timelines.
    EXPECT_FLOAT_EQ(shoot->duration, 0.5f);
    EXPECT_FLOAT_EQ(data->findAnimation("wave")->duration, 1.f);
    EXPECT_EQ(data->findAnimation("nothing"), nullptr);
}

TEST(SkeletonJson, ScaleMultipliesLengthsButNotAnglesOrScales) {
    std::string error;
    // At half scale the body's y goes from 10 to 5, the arm's length from 10 to 5 and its picture
    // from x 8, width 16 to x 4, width 8.
    auto data = skel::readSkeletonJson(kSkeletonJson, makeAtlas(), 0.5f, error);
    ASSERT_TRUE(data) << error;
    EXPECT_FLOAT_EQ(data->bones[1].y, 5.f);
    EXPECT_FLOAT_EQ(data->bones[2].length, 5.f);
    const skel::RegionAttachment* arm = data->getDefaultSkin()->find(1, "arm");
    EXPECT_FLOAT_EQ(arm->x, 4.f);
    EXPECT_FLOAT_EQ(arm->width, 8.f);
    const skel::Animation* shoot = data->findAnimation("shoot");
    // The index selects a timeline entry of the animation, not a bone: "shoot" lists the arm first
    // and the body second. The body's second key moves by 10, so it reads 5, while the arm's angle
    // of 60 is left alone.
    EXPECT_FLOAT_EQ(shoot->bones[1].translate[1].x, 5.f);
    EXPECT_FLOAT_EQ(shoot->bones[0].rotate[1].angle, 60.f);
    EXPECT_FLOAT_EQ(data->findAnimation("spin")->bones[0].scale[1].x, 3.f);
}

TEST(SkeletonJson, MalformedFilesAreRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* reason;  // part of the error text
    };
    // Each entry breaks one rule, and the expected fragment shows that the right check caught it.
    // Only the first bone may lack a parent here, and a skin that names an unknown slot is an
    // error, unlike an animation that names an unknown bone, which is only a warning.
    const Case cases[] = {
        {"{ \"bones\": [ { \"name\": \"root\" } ", "parse error"},
        {"[1, 2]", "top level"},
        {"{ \"slots\": [] }", "bones"},
        {"{ \"bones\": {} }", "not an array"},
        {"{ \"bones\": [] }", "no bones"},
        {"{ \"bones\": [ { \"name\": \"root\" }, { \"name\": \"a\", \"parent\": \"zz\" } ] }", "zz"},
        {"{ \"bones\": [ { \"name\": \"root\" }, { \"name\": \"a\" } ] }", "no parent"},
        {"{ \"bones\": [ { \"name\": \"root\" } ], \"slots\": [ { \"name\": \"s\", \"bone\": \"q\" } ] }", "'q'"},
        {"{ \"bones\": [ { \"name\": \"root\" } ], \"skins\": { \"default\": { \"nope\": {} } } }", "nope"},
        {"{ \"bones\": [ { \"name\": \"root\" } ], \"animations\": "
         "{ \"a\": { \"bones\": { \"root\": { \"rotate\": 3 } } } } }",
         "rotate"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that the text of one case cannot satisfy the search of the
        // next.
        std::string error;
        EXPECT_EQ(skel::readSkeletonJson(c.json, makeAtlas(), 1.f, error), nullptr) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
    // Deep nesting is a parse error, not a stack overflow.
    std::string error;
    EXPECT_EQ(skel::readSkeletonJson(std::string(500000, '['), makeAtlas(), 1.f, error), nullptr);
    EXPECT_NE(error.find("parse error"), std::string::npos);
}

TEST(SkeletonJson, MissingRegionsAndUnknownTimelineTargetsAreWarnings) {
    const char* json = R"({
      "bones": [ { "name": "root" } ],
      "slots": [ { "name": "s", "bone": "root", "attachment": "a" } ],
      "skins": { "default": { "s": { "a": { "width": 4, "height": 4 } } } },
      "animations": { "x": { "bones": { "ghost": { "rotate": [ { "time": 1, "angle": 5 } ] } } } }
    })";
    std::string error, warning;
    // Region "a" is not in the atlas and bone "ghost" does not exist. The data still loads, and
    // the attachment stays in its skin with a null region, so users of an attachment must check
    // the region first.
    auto data = skel::readSkeletonJson(json, makeAtlas(), 1.f, error, &warning);
    ASSERT_TRUE(data) << error;
    EXPECT_NE(warning.find("1 attachment"), std::string::npos) << warning;
    EXPECT_NE(warning.find("unknown bone or slot"), std::string::npos) << warning;
    EXPECT_EQ(data->getDefaultSkin()->find(0, "a")->region, nullptr);
}

// Skins may be an object keyed by name or an array of named objects. In the array form a skin
// without attachments, such as "alt", still counts and can be found.
TEST(SkeletonJson, ReadsTheArraySkinForm) {
    const char* json = R"({
      "bones": [ { "name": "root" } ],
      "slots": [ { "name": "s", "bone": "root", "attachment": "body" } ],
      "skins": [ { "name": "default", "attachments": { "s": { "body": { "width": 2, "height": 2 } } } },
                 { "name": "alt" } ]
    })";
    std::string error;
    auto data = skel::readSkeletonJson(json, makeAtlas(), 1.f, error);
    ASSERT_TRUE(data) << error;
    ASSERT_EQ(data->skins.size(), 2u);
    EXPECT_NE(data->getDefaultSkin()->find(0, "body"), nullptr);
    EXPECT_NE(data->findSkin("alt"), nullptr);
}

// A long chain of bones (each the child of the one before) loads through
// hashed name lookups and poses in one pass, without recursion on the depth.
TEST(SkeletonJson, HundredThousandChainedBonesLoadAndPose) {
    constexpr int kBones = 100000;
    std::string json = "{\"bones\": [{\"name\": \"b0\"}";
    for (int i = 1; i < kBones; ++i)
        json += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"b" + std::to_string(i - 1) + "\",\"x\":1}";
    const std::string last = "b" + std::to_string(kBones - 1);
    json += "], \"slots\": [{\"name\": \"tip\", \"bone\": \"" + last + "\"}],";
    json += " \"animations\": {\"bend\": {\"bones\": {\"" + last +
            "\": {\"rotate\": [{\"time\": 0, \"angle\": 90}]}}}}}";
    std::string error;
    // No atlas is needed here, because the only slot has no attachment to bind.
    auto data = skel::readSkeletonJson(json, nullptr, 1.f, error);
    ASSERT_TRUE(data) << error;
    ASSERT_EQ(data->bones.size(), (size_t)kBones);
    EXPECT_EQ(data->bones[kBones - 1].parent, kBones - 2);
    EXPECT_EQ(data->findBoneIndex(last), kBones - 1);
    EXPECT_EQ(data->findBoneIndex("b50000"), 50000);
    EXPECT_EQ(data->slots[0].bone, kBones - 1);
    ASSERT_EQ(data->animations.size(), 1u);
    EXPECT_EQ(data->animations[0].bones[0].bone, kBones - 1);

    skel::Skeleton skeleton(data);
    skel::Bone* tip = skeleton.findBone(last);
    ASSERT_NE(tip, nullptr);
    // Each of the 99999 bones after the first adds an x of 1, so the tip stands at 99999. Floats
    // hold whole numbers up to 2^24 exactly, so the long sum loses nothing.
    EXPECT_FLOAT_EQ(tip->getWorldPosition().x, (float)(kBones - 1));
    EXPECT_FLOAT_EQ(tip->getWorldPosition().y, 0.f);
    // The only key turns the tip by 90 degrees and its ancestors stay unrotated, so its world
    // rotation is 90 too. No update call comes between applying and reading, so the world
    // transform has to be current by itself.
    data->animations[0].apply(skeleton, 0.f, false);
    EXPECT_NEAR(tip->getWorldRotation(), 90.f, 1e-3f);
}

// Numbers out of their range in a file become the defaults of their fields (a
// warning counts them): no float overflows, no NaN reaches a transform.
TEST(SkeletonJson, NumbersOutOfRangeBecomeDefaults) {
    const char* json = R"({
      "skeleton": { "width": -5, "height": 1e300 },
      "bones": [ { "name": "root", "x": 1e300, "y": -1e39, "rotation": 1e200, "scaleX": 1e40, "length": -2 },
                 { "name": "arm", "parent": "root", "x": 3, "scaleY": -1e10 } ],
      "slots": [ { "name": "s", "bone": "arm", "attachment": "a" } ],
      "skins": { "default": { "s": { "a": { "width": 1e300, "height": 4, "x": 2e6, "scaleX": 2 } } } },
      "animations": { "go": { "bones": { "arm": {
          "rotate": [ { "time": -1, "angle": 1e30 }, { "time": 1e300, "angle": 5 } ],
          "translate": [ { "time": 1, "x": 1e300, "y": 2 } ],
          "scale": [ { "time": 1, "x": 1e300, "y": 2 } ] } } } }
    })";
    std::string error, warning;
    auto data = skel::readSkeletonJson(json, makeAtlas(), 1.f, error, &warning);
    ASSERT_TRUE(data) << error;
    // The 15 are two skeleton sizes, five root fields, the arm's scaleY, the attachment's width
    // and x, three rotate values, and one x each in translate and scale. Values such as 2e6 would
    // fit a float, so the accepted ranges are narrower than the type.
    EXPECT_NE(warning.find("15 value(s) out of range"), std::string::npos) << warning;
    EXPECT_FLOAT_EQ(data->width, 0.f);
    EXPECT_FLOAT_EQ(data->height, 0.f);
    const skel::BoneData& root = data->bones[0];
    EXPECT_FLOAT_EQ(root.x, 0.f);
    EXPECT_FLOAT_EQ(root.y, 0.f);
    EXPECT_FLOAT_EQ(root.rotation, 0.f);
    // Scales fall back to 1 rather than 0, which would flatten the bone and everything below it.
    EXPECT_FLOAT_EQ(root.scaleX, 1.f);
    EXPECT_FLOAT_EQ(root.length, 0.f);
    EXPECT_FLOAT_EQ(data->bones[1].x, 3.f);
    EXPECT_FLOAT_EQ(data->bones[1].scaleY, 1.f);
    const skel::RegionAttachment* a = data->getDefaultSkin()->find(0, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->width, 0.f);
    EXPECT_FLOAT_EQ(a->height, 4.f);
    EXPECT_FLOAT_EQ(a->x, 0.f);
    EXPECT_FLOAT_EQ(a->scaleX, 2.f);
    const skel::BoneTimelines& tl = data->animations[0].bones[0];
    EXPECT_FLOAT_EQ(tl.rotate[0].time, 0.f);
    EXPECT_FLOAT_EQ(tl.rotate[0].angle, 0.f);
    // The time of 1e300 also becomes 0, so both rotate keys now share one time and code that
    // interpolates must cope with a zero gap between keys.
    EXPECT_FLOAT_EQ(tl.rotate[1].time, 0.f);
    EXPECT_FLOAT_EQ(tl.translate[0].x, 0.f);
    EXPECT_FLOAT_EQ(tl.scale[0].x, 1.f);

    // The load scale itself must be a sane, positive number.
    for (float scale : {0.f, -1.f, NAN, 1e9f}) {
        // NaN compares false with everything, so a plain test for zero or less would let it
        // through, and 1e9 is positive but too large.
        EXPECT_EQ(skel::readSkeletonJson(kSkeletonJson, makeAtlas(), scale, error), nullptr) << scale;
        EXPECT_NE(error.find("scale"), std::string::npos) << error;
    }
}

// Scales that multiply down a deep chain would reach infinity: such bones sit
// on their parent instead, so every world transform stays finite.
TEST(Skeleton, DeepScaledChainKeepsFiniteWorldTransforms) {
    // World scale grows by 1000 for each bone: b3 reaches 1e9, b4 would reach 1e12, and b13 would
    // pass the float limit at 1e39.
    std::string json = "{\"bones\": [{\"name\": \"b0\"}";
    for (int i = 1; i < 400; ++i)
        json += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"b" + std::to_string(i - 1) +
                "\",\"x\":10,\"scaleX\":1000,\"scaleY\":1000}";
    json += "]}";
    std::string error;
    auto data = skel::readSkeletonJson(json, nullptr, 1.f, error);
    ASSERT_TRUE(data) << error;
    skel::Skeleton skeleton(data);
    // Setting the rotation on a live bone bypasses the checks made while loading, so the pose
    // itself has to keep the NaN from reaching this bone's descendants.
    skeleton.getBones()[5].setRotation(NAN);
    for (const skel::Bone& b : skeleton.getBones()) {
        const eng::AffineTransform& w = b.getWorldTransform();
        for (float v : {w.a, w.b, w.c, w.d, w.tx, w.ty})
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1e9f) << b.getName() << " " << v;
    }
}
