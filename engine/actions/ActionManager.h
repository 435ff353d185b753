#pragma once
// Ticks every running action once per frame. Actions of a node that is not
// running (not in the running scene) wait until it is. Adding or removing
// actions from inside an action's step (a call-back, say) is safe; an action
// added during a tick first runs on the next tick.
#include <cstddef>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    /// Starts `action` on `target`; retains it until it is done or removed.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// Every action, for every target.
    void removeAllActions();
    size_t getActionCount() const;

    /// One frame of `dt` seconds.
    void update(float dt);

private:
    struct Entry {
        Action* action;  // retained; null once removed
        Node* target;
    };
    void compact();

    std::vector<Entry> entries_;
    std::vector<Entry> added_;  ///< actions added during a tick
    bool ticking_ = false;
    bool needsCompact_ = false;
};

}  // namespace eng
