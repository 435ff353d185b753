#include <gmock/gmock.h>

#include <cstdlib>

#include "2d/Layer.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "EngineFixture.h"

using namespace eng;

namespace {

class CountingNode : public Node {
public:
    static CountingNode* create() { return createAndInit<CountingNode>(); }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        Node::onExit();
        ++exits;
    }
    int updates = 0, enters = 0, exits = 0;
    float lastDt = 0.f;
};

class DrawOrderNode : public Node {
public:
    static DrawOrderNode* create(std::vector<int>* out, int id) {
        auto* n = createAndInit<DrawOrderNode>();
        n->out = out;
        n->id = id;
        return n;
    }
    void draw(Renderer&, const AffineTransform&) override { out->push_back(id); }
    std::vector<int>* out = nullptr;
    int id = 0;
};

void expectNear(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace

using NodeTest = EngineTest;

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrivalAndDrawnAroundTheParent) {
    std::vector<int> drawn;
    auto* root = DrawOrderNode::create(&drawn, 0);
    root->addChild(DrawOrderNode::create(&drawn, 1), 5);
    root->addChild(DrawOrderNode::create(&drawn, 2), -1);
    root->addChild(DrawOrderNode::create(&drawn, 3), 5);
    root->addChild(DrawOrderNode::create(&drawn, 4), 0);
    auto* late = DrawOrderNode::create(&drawn, 5);
    root->addChild(late, 100);

    std::vector<int> ids;
    for (Node* c : root->getChildren()) ids.push_back(static_cast<DrawOrderNode*>(c)->id);
    EXPECT_THAT(ids, ::testing::ElementsAre(2, 4, 1, 3, 5));

    // Reordering counts as a new arrival: it goes after the others of its z.
    root->reorderChild(late, 5);
    Renderer r(director()->getNullRenderBackend());
    r.beginFrame(Size(100, 100));
    root->visit(r, AffineTransform::identity(), 255, Color3B::white());
    r.endFrame();
    EXPECT_THAT(drawn, ::testing::ElementsAre(2, 0, 4, 1, 3, 5));

    drawn.clear();
    root->setVisible(false);
    root->visit(r, AffineTransform::identity(), 255, Color3B::white());
    EXPECT_TRUE(drawn.empty());
}

TEST_F(NodeTest, TransformsConvertBetweenNodeAndWorldSpace) {
    auto* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.f);
    auto* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    child->setRotation(90.f);  // clockwise
    parent->addChild(child);

    // The child's centre (anchor) sits at parent (10, 0) = world (120, 50).
    expectNear(child->convertToWorldSpace(Vec2(5, 10)), Vec2(120, 50));
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(120, 50));
    // Clockwise by 90°: the child's +x points down in the world, +y points right.
    expectNear(child->convertToWorldSpaceAR(Vec2(1, 0)), Vec2(120, 48));
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 1)), Vec2(122, 50));
    // And back.
    expectNear(child->convertToNodeSpace(Vec2(120, 48)), Vec2(6, 10));
    expectNear(child->convertToNodeSpaceAR(Vec2(122, 50)), Vec2(0, 1));

    // Bounding box in the parent: the 10×20 box turned on its side around (10, 0).
    Rect bb = child->getBoundingBox();
    EXPECT_NEAR(bb.origin.x, 0.f, 1e-3f);
    EXPECT_NEAR(bb.origin.y, -5.f, 1e-3f);
    EXPECT_NEAR(bb.size.width, 20.f, 1e-3f);
    EXPECT_NEAR(bb.size.height, 10.f, 1e-3f);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyFromParentsThatAskForIt) {
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(NodeTest, TagsNamesAndRemoval) {
    auto* parent = Node::create();
    auto* a = Node::create();
    parent->addChild(a, 0, 7);
    parent->addChild(Node::create(), 0, std::string("named"));
    EXPECT_EQ(parent->getChildByTag(7), a);
    ASSERT_NE(parent->getChildByName("named"), nullptr);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);

    // A node with a parent cannot be added twice.
    auto* other = Node::create();
    other->addChild(a);
    EXPECT_EQ(a->getParent(), parent);
    EXPECT_TRUE(logged("already has a parent"));

    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(a->getParent(), nullptr);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, AutoreleasePoolKeepsNewObjectsUntilTheFrameEnds) {
    auto& pool = AutoreleasePool::getInstance();
    pool.drain();
    auto* kept = Node::create();
    auto* dropped = Node::create();
    EXPECT_TRUE(pool.contains(kept));
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->retain();
    pool.drain();
    // `kept` survives with the reference we took; `dropped` is gone (ASan would catch a use).
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_FALSE(pool.contains(kept));
    (void)dropped;
    kept->release();

    // A parent's reference keeps a child through the drain; releasing the parent frees both.
    auto* parent = Node::create();
    parent->retain();
    parent->addChild(Node::create());
    pool.drain();
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()[0]->getReferenceCount(), 1u);
    parent->release();
}

TEST_F(NodeTest, ScheduledUpdateRunsOnlyWhileTheNodeIsInTheRunningScene) {
    Scene* scene = runScene();
    auto* n = CountingNode::create();
    n->retain();  // outside the scene nothing else holds it
    n->scheduleUpdate();
    frames(2);
    EXPECT_EQ(n->updates, 0);  // not in a scene yet

    scene->addChild(n);
    EXPECT_EQ(n->enters, 1);
    frames(3, 0.02f);
    EXPECT_EQ(n->updates, 3);
    EXPECT_FLOAT_EQ(n->lastDt, 0.02f);

    n->removeFromParentAndCleanup(false);  // no cleanup: still scheduled, but not running
    EXPECT_EQ(n->exits, 1);
    frames(2);
    EXPECT_EQ(n->updates, 3);
    scene->addChild(n);
    frames(1);
    EXPECT_EQ(n->updates, 4);
    n->removeFromParent();  // with cleanup: unscheduled
    EXPECT_FALSE(director()->getScheduler()->isUpdateScheduled(n));
    n->release();
}

TEST_F(NodeTest, NodeRemovedDuringAnotherNodesUpdateIsNotUpdatedAgain) {
    Scene* scene = runScene();
    auto* victim = CountingNode::create();
    struct Killer : Node {
        Node* victim = nullptr;
        void update(float) override {
            if (victim) victim->removeFromParent();
            victim = nullptr;
        }
    };
    auto* killer = new Killer();
    killer->autorelease();
    killer->victim = victim;
    scene->addChild(killer);
    scene->addChild(victim);
    killer->scheduleUpdate();
    victim->scheduleUpdate();
    frames(3);  // the victim is deleted in the first update; ASan guards the rest
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(NodeTest, LayerFillsTheVisibleAreaFromItsCorner) {
    director()->setFrameSize(1920, 1080);
    auto* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
}

namespace {

/// Counts the visits it gets (a parent that walks hidden children would visit it).
class VisitCountingNode : public DrawOrderNode {
public:
    static VisitCountingNode* create(std::vector<int>* out, int id) {
        auto* n = createAndInit<VisitCountingNode>();
        n->out = out;
        n->id = id;
        return n;
    }
    void visit(Renderer& r, const AffineTransform& t, uint8_t o, const Color3B& c) override {
        ++visits;
        Node::visit(r, t, o, c);
    }
    /// Draws only inside a 10 x 10 box at its origin, which its parent keeps (as ground tiles do).
    void keepBox() {
        hasDrawBox_ = true;
        drawBox_ = Rect(0.f, 0.f, 10.f, 10.f);
        setDrawBoxCached(true);
    }
    int visits = 0;
};

}  // namespace

TEST_F(NodeTest, HiddenChildrenAreNotWalkedAndShowingOneKeepsTheDrawOrder) {
    // Each step hides or shows one child (by id) after the list was drawn once; the drawn
    // order must be the visible children in z-order, then order of addition.
    struct Case {
        const char* name;
        std::vector<int> steps;  ///< +id shows, -id hides
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"hide one", {-3}, {2, 0, 4, 1, 5}},
        {"hide all then show in reverse", {-1, -2, -3, -4, -5, 5, 4, 3, 2, 1}, {2, 0, 4, 1, 3, 5}},
        {"show again before the next draw", {-1, 1, -4}, {2, 0, 1, 3, 5}},
        {"hide twice, show twice", {-2, -2, 2, 2}, {2, 0, 4, 1, 3, 5}},
        {"only the last", {-1, -2, -3, -4}, {0, 5}},
    };
    for (const bool kept : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kept ? ", boxes kept" : ""));
            std::vector<int> drawn;
            auto* root = DrawOrderNode::create(&drawn, 0);
            root->retain();
            std::vector<VisitCountingNode*> kids(6, nullptr);
            const int z[6] = {0, 5, -1, 5, 0, 100};
            for (int id = 1; id <= 5; ++id) {
                kids[(size_t)id] = VisitCountingNode::create(&drawn, id);
                if (kept) kids[(size_t)id]->keepBox();
                root->addChild(kids[(size_t)id], z[id]);
            }
            Renderer r(director()->getNullRenderBackend());
            r.beginFrame(Size(100, 100));
            root->visit(r, AffineTransform::identity(), 255, Color3B::white());
            for (int step : c.steps) kids[(size_t)std::abs(step)]->setVisible(step > 0);
            for (auto* k : kids)
                if (k) k->visits = 0;
            drawn.clear();
            root->visit(r, AffineTransform::identity(), 255, Color3B::white());
            r.endFrame();
            EXPECT_EQ(drawn, c.expected);
            for (int id = 1; id <= 5; ++id)
                EXPECT_EQ(kids[(size_t)id]->visits, kids[(size_t)id]->isVisible() ? 1 : 0) << "child " << id;
            // The same order as a list built from scratch.
            std::vector<int> rebuilt;
            for (Node* n : root->getChildren())
                if (n->isVisible()) rebuilt.push_back(static_cast<DrawOrderNode*>(n)->id);
            std::vector<int> listed;
            for (Node* n : root->getDrawnChildren()) listed.push_back(static_cast<DrawOrderNode*>(n)->id);
            EXPECT_EQ(listed, rebuilt);
            // Everyone shown again, after a draw that may have let go of hidden entries.
            for (int id = 1; id <= 5; ++id) kids[(size_t)id]->setVisible(true);
            drawn.clear();
            r.beginFrame(Size(100, 100));
            root->visit(r, AffineTransform::identity(), 255, Color3B::white());
            r.endFrame();
            EXPECT_THAT(drawn, ::testing::ElementsAre(2, 0, 4, 1, 3, 5));
            root->release();
        }
    }
}

TEST_F(NodeTest, ChildRemovedOrReorderedWhileHiddenOrShownLeavesNoStaleEntry) {
    std::vector<int> drawn;
    auto* root = DrawOrderNode::create(&drawn, 0);
    root->retain();
    auto* a = VisitCountingNode::create(&drawn, 1);
    auto* b = VisitCountingNode::create(&drawn, 2);
    auto* c = VisitCountingNode::create(&drawn, 3);
    root->addChild(a, 1);
    root->addChild(b, 2);
    root->addChild(c, 3);
    Renderer r(director()->getNullRenderBackend());
    r.beginFrame(Size(100, 100));
    root->visit(r, AffineTransform::identity(), 255, Color3B::white());
    root->removeChild(b);  // freed at the frame's end: never drawn again
    root->reorderChild(a, 10);
    c->setVisible(false);
    c->setVisible(true);
    drawn.clear();
    root->visit(r, AffineTransform::identity(), 255, Color3B::white());
    r.endFrame();
    EXPECT_THAT(drawn, ::testing::ElementsAre(0, 3, 1));
    root->release();
}
