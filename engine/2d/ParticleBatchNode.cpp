/*
 * Builds a parent node that admits only emitters showing its own texture. The factories create and
 * initialise a batch, which retains the texture until its destructor; the addChild overloads hand
 * a child on to Node only after accepts() has approved it. Nothing here draws or holds particles:
 * the batch just checks the texture at the moment an emitter is added.
 */
#include "2d/ParticleBatchNode.h"

#include "2d/ParticleSystem.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace eng {

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* b = new ParticleBatchNode();
    if (!b->initWithTexture(texture, capacity)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity) {
    Texture2D* t = TextureCache::getInstance()->addImage(imageFile);
    if (!t) {
        logWarning("particle batch: image \"%s\" not found", imageFile.c_str());
        return nullptr;
    }
    return createWithTexture(t, capacity);
}

ParticleBatchNode::~ParticleBatchNode() { safeRelease(texture_); }

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!texture) {
        logWarning("particle batch: no texture");
        return false;
    }
    texture->retain();
    texture_ = texture;
    // Only stored for getCapacity(), a negative value as 0; the reserve below makes room for child
    // emitters, not for particles.
    capacity_ = capacity > 0 ? capacity : 0;
    children_.reserve(16);
    return true;
}

bool ParticleBatchNode::accepts(Node* child) const {
    // A null child fails this cast as well and is refused like a node of another type.
    auto* ps = dynamic_cast<ParticleSystem*>(child);
    if (!ps) {
        logWarning("particle batch: only particle systems can be added");
        return false;
    }
    // Compares pointers, so an emitter needs its texture set before it is added.
    if (ps->getTexture() != texture_) {
        logWarning("particle batch: an emitter with another texture was refused");
        return false;
    }
    return true;
}

void ParticleBatchNode::addChild(Node* child) {
    if (accepts(child)) Node::addChild(child);
}
void ParticleBatchNode::addChild(Node* child, int localZOrder) {
    if (accepts(child)) Node::addChild(child, localZOrder);
}
void ParticleBatchNode::addChild(Node* child, int localZOrder, int tag) {
    if (accepts(child)) Node::addChild(child, localZOrder, tag);
}
void ParticleBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (accepts(child)) Node::addChild(child, localZOrder, name);
}

}  // namespace eng
