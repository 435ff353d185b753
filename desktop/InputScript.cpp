#include "InputScript.h"

#include <algorithm>
#include <sstream>

namespace host {
namespace {

bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    size_t pos = 0;
    try {
        long v = std::stol(s, &pos);
        if (pos != s.size() || v < 0 || v > 100000000) return false;
        out = (int)v;
        return true;
    } catch (...) {
        return false;
    }
}

bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    size_t pos = 0;
    try {
        out = std::stof(s, &pos);
        return pos == s.size();
    } catch (...) {
        return false;
    }
}

const char* const kKeys[] = {"shift", "space", "escape", "c", "d", "k"};

}  // namespace

bool InputScript::parse(const std::string& text, std::vector<std::string>& errors) {
    inputs.clear();
    pressesDevKeys = false;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    bool ok = true;
    auto fail = [&](const std::string& why) {
        errors.push_back("line " + std::to_string(lineNo) + ": " + why);
        ok = false;
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;

        ScriptedInput in;
        if (!parseInt(w[0], in.frame)) { fail("bad frame number '" + w[0] + "'"); continue; }
        if (w.size() < 2) { fail("missing 'key' or 'touch'"); continue; }
        if (w[1] == "key") {
            in.kind = ScriptedInput::Kind::KEY;
            if (w.size() != 4) { fail("expected: FRAME key down|up NAME"); continue; }
            if (w[2] == "down") in.phase = ScriptedInput::Phase::DOWN;
            else if (w[2] == "up") in.phase = ScriptedInput::Phase::UP;
            else { fail("key phase must be down or up, not '" + w[2] + "'"); continue; }
            std::string name = w[3];
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            if (std::find(std::begin(kKeys), std::end(kKeys), name) == std::end(kKeys)) {
                fail("unknown key '" + w[3] + "' (shift, space, escape, c, d, k)");
                continue;
            }
            in.key = name;
            if (name == "c" || name == "k") pressesDevKeys = true;
        } else if (w[1] == "touch") {
            in.kind = ScriptedInput::Kind::TOUCH;
            if (w.size() != 6) { fail("expected: FRAME touch began|moved|ended ID X Y"); continue; }
            if (w[2] == "began") in.phase = ScriptedInput::Phase::BEGAN;
            else if (w[2] == "moved") in.phase = ScriptedInput::Phase::MOVED;
            else if (w[2] == "ended") in.phase = ScriptedInput::Phase::ENDED;
            else { fail("touch phase must be began, moved or ended, not '" + w[2] + "'"); continue; }
            if (!parseInt(w[3], in.touchId) || in.touchId > 9) { fail("bad touch id '" + w[3] + "' (0-9)"); continue; }
            if (!parseFloat(w[4], in.x) || !parseFloat(w[5], in.y)) { fail("bad coordinates"); continue; }
        } else {
            fail("expected 'key' or 'touch', not '" + w[1] + "'");
            continue;
        }
        inputs.push_back(in);
    }
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
    return ok;
}

}  // namespace host
