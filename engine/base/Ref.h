#pragma once
// Reference counting with a per-frame autorelease pool.
//
// Engine objects are created by a static `create(...)` that constructs the
// object, calls its `init...()` and, when that succeeds, autoreleases it; a
// failed init deletes the object and `create` returns null. A new object has
// a count of 1 owned by the pool; adding it to a parent (or `retain`) keeps it
// alive after the pool is drained at the end of the frame.
#include <cstddef>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    /// Drops one reference; deletes the object when none is left.
    void release();
    /// Puts one reference in the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned referenceCount_ = 1;
};

/// Holds autoreleased references until `drain`, which the director calls once per frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void add(Ref* ref);
    /// Releases every reference added since the last drain.
    void drain();
    bool contains(const Ref* ref) const;
    size_t size() const { return objects_.size(); }

private:
    AutoreleasePool();
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

/// Two-phase creation helper: `new T`, then `init(args...)`; autoreleased on success, deleted on failure.
template <class T, class... Args>
T* createAndInit(Args&&... args) {
    T* obj = new T();
    if (obj->init(static_cast<Args&&>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

template <class T>
void safeRelease(T*& p) {
    if (p) { p->release(); p = nullptr; }
}

}  // namespace eng
