#pragma once
// A parent for many emitters that share one texture and blend function, so
// that all their particles reach the renderer as one run of equal state: one
// draw call for every emitter of the batch. Adding an emitter with another
// texture is refused with a log line (it would split the batch).
#include <string>

#include "2d/Node.h"

namespace eng {

class ParticleSystem;
class Texture2D;

class ParticleBatchNode : public Node {
public:
    /// `capacity` is a hint for the number of particles of all emitters together.
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = 500);
    /// Texture through the texture cache; null (logged) when the image is missing.
    static ParticleBatchNode* create(const std::string& imageFile, int capacity = 500);

    ~ParticleBatchNode() override;
    bool initWithTexture(Texture2D* texture, int capacity);

    Texture2D* getTexture() const { return texture_; }
    int getCapacity() const { return capacity_; }

    /// Only emitters (ParticleSystem) showing this batch's texture are accepted.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

private:
    bool accepts(Node* child) const;

    Texture2D* texture_ = nullptr;  // retained
    int capacity_ = 0;
};

}  // namespace eng
