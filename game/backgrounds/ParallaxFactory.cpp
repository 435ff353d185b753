/*
 * Turns a JSON description into one of three kinds of scenery band and returns it as a raw
 * pointer, or null when the description cannot be used. createFromFilename finds and reads the
 * file, then createFromText checks it in a fixed order (syntax, type, pictures, numbers) and
 * builds nothing until the checks that can refuse the band have passed. A bad type or picture
 * refuses the whole band, while a bad number costs only that number, which falls back to its
 * default.
 */
#include "backgrounds/ParallaxFactory.h"

#include <vector>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "backgrounds/ParallaxLayer.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/JsonText.h"

namespace {

/// A number member as a float; `fallback` when absent or not a number (integers are numbers).
float numberOr(const rapidjson::Value& doc, const char* key, float fallback, const std::string& file) {
    // An absent key falls back silently because it is optional. A value of another type, such as
    // the string "0.5", falls back too, but with a warning.
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd()) return fallback;
    if (!it->value.IsNumber()) {
        eng::logWarning("parallax %s: \"%s\" is not a number, %g used", file.c_str(), key, (double)fallback);
        return fallback;
    }
    return (float)it->value.GetDouble();
}

}  // namespace

ParallaxLayer* ParallaxFactory::createFromFilename(eng::Node* layer, const std::string& fileName) {
    const eng::FileUtils& files = eng::FileUtils::getInstance();
    if (!files.isFileExist(fileName)) {
        eng::logWarning("unable to parse parallax %s: file not found, band left out", fileName.c_str());
        return nullptr;
    }
    return createFromText(layer, files.getStringFromFile(fileName), fileName);
}

ParallaxLayer* ParallaxFactory::createFromText(eng::Node* layer, const std::string& text, const std::string& fileName) {
    rapidjson::Document doc;
    if (!eng::parseJsonText(text, doc, fileName)) return nullptr;  // "parse error ..." logged
    if (!doc.IsObject()) {
        eng::logWarning("parallax %s: not a JSON object, band left out", fileName.c_str());
        return nullptr;
    }

    int type = PARALLAX_NONE;
    auto typeIt = doc.FindMember("type");
    // A "type" written as 2.0 is not an int to rapidjson, so `type` stays PARALLAX_NONE and the
    // test below refuses the band.
    if (typeIt != doc.MemberEnd()) {
        if (typeIt->value.IsInt()) type = typeIt->value.GetInt();
        else eng::logWarning("parallax %s: \"type\" is not an integer", fileName.c_str());
    }
    if (type != PARALLAX_RANDOM && type != PARALLAX_ORDERED && type != PARALLAX_PSEUDO_RANDOM) {
        eng::logInfo("parallax %s: type %d makes no band", fileName.c_str(), type);
        return nullptr;
    }

    // Every picture must exist and be wider than the one-pixel overlap, or the band could
    // never be laid out: such a band is refused whole rather than drawn with holes.
    auto levelsIt = doc.FindMember("levels");
    if (levelsIt == doc.MemberEnd() || !levelsIt->value.IsArray() || levelsIt->value.Empty()) {
        eng::logWarning("parallax %s: \"levels\" is missing or empty, band left out", fileName.c_str());
        return nullptr;
    }
    std::vector<std::string> levels;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const rapidjson::Value& entry : levelsIt->value.GetArray()) {
        if (!entry.IsString()) {
            eng::logWarning("parallax %s: a \"levels\" entry is not a string, band left out", fileName.c_str());
            return nullptr;
        }
        const std::string name(entry.GetString(), entry.GetStringLength());
        const eng::SpriteFrame* frame = frames->getSpriteFrameByName(name);
        if (!frame) {
            eng::logWarning("parallax %s: picture \"%s\" is not a sprite frame, band left out", fileName.c_str(),
                            name.c_str());
            return nullptr;
        }
        // A picture 2 pixels wide still moves the band on by 2 - 1 = 1 pixel. One of 1.5 would be
        // cut to 1 and move it by 0.
        if (frame->getOriginalSize().width < 2.f) {
            eng::logWarning("parallax %s: picture \"%s\" is too narrow, band left out", fileName.c_str(),
                            name.c_str());
            return nullptr;
        }
        levels.push_back(name);
    }

    const float factorX = numberOr(doc, "speedFactorX", 1.f, fileName);
    const float factorY = numberOr(doc, "speedFactorY", 1.f, fileName);
    const float offsetY = numberOr(doc, "offsetY", 0.f, fileName);
    // Only three types get this far, so `default` stands for PARALLAX_RANDOM. A new type has to be
    // added to the test above and here, or it would be built as a random band.
    switch (type) {
        case PARALLAX_ORDERED: return new OrderedParallaxLayer(layer, factorX, factorY, offsetY, levels, fileName);
        case PARALLAX_PSEUDO_RANDOM:
            return new PseudoRandomParallaxLayer(layer, factorX, factorY, offsetY, levels, fileName);
        default: return new ParallaxLayer(layer, factorX, factorY, offsetY, levels, fileName);
    }
}
