#pragma once
// Shared pieces of the shoot pattern tests: a stand-in for the soldier that a
// pattern drives (its clock, gun rate and the shots and animations it got),
// log capture, and pattern tables read from JSON text.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "data/ShootPatternData.h"
#include "enemies/ShootPattern.h"
#include "enemies/ShootPatternShooter.h"

namespace enemiestest {

struct Shot {
    eng::Vec2 from;
    float angle = 0.f;
    float force = 0.f;
    int projectile = -1;
    float time = 0.f;  ///< seconds on the shooter's clock
};

class FakeShooter : public ShootPatternShooter {
public:
    explicit FakeShooter(float rate = 1.f) : rate(rate) {
        shots.reserve(256);
        animations.reserve(256);
    }

    float getGunRate() const override { return rate; }
    bool firePatternShot(const eng::Vec2& position, float angle, float force, int projectileType) override {
        Shot shot;
        shot.from = position;
        shot.angle = angle;
        shot.force = force;
        shot.projectile = projectileType;
        shot.time = clock;
        shots.push_back(shot);
        return gunFires;
    }
    void playPatternAnimation(const std::string& name) override {
        ++animationsPlayed;
        if (keepNames) animations.push_back(name);  // a copy: allocates for a long name
    }

    /// Runs the pattern for `seconds` in frames of `dt`, as the soldier's update does.
    void run(ShootPattern& pattern, float seconds, float dt = 0.01f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            clock += dt;
            pattern.update(dt);
        }
    }

    float rate;
    bool gunFires = true;  ///< what the gun answers (false: no projectile free, no ammunition)
    float clock = 0.f;
    std::vector<Shot> shots;
    std::vector<std::string> animations;
    bool keepNames = true;  ///< false: only counts the animations (a test of allocations)
    int animationsPlayed = 0;
};

/// Collects the warnings and errors logged while alive (debug traces left out).
class LogCapture {
public:
    LogCapture() {
        eng::setLevelLogSink(
            [this](eng::LogLevel level, const std::string& line) {
                if (level <= eng::LogLevel::warning) lines.push_back(line);
            },
            true);
    }
    ~LogCapture() { eng::clearLogSink(); }
    /// Lines that hold every fragment.
    int count(std::initializer_list<const char*> fragments) const {
        int n = 0;
        for (const std::string& line : lines) {
            bool all = true;
            for (const char* f : fragments) all = all && line.find(f) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> lines;
};

/// A "shootPatterns" section read from JSON text.
inline ShootPatternData patternsFromJson(const char* json) {
    rapidjson::Document doc;
    doc.Parse(json);
    EXPECT_FALSE(doc.HasParseError()) << json;
    ShootPatternData data;
    data.loadJson(doc);
    return data;
}

}  // namespace enemiestest
