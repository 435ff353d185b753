#include "base/Ref.h"

#include "base/Log.h"

namespace eng {

Ref::~Ref() = default;

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    if (referenceCount_ == 0) {
        logWarning("Ref::release: object %p released more often than retained", (void*)this);
        return;
    }
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    // Never destroyed: objects may still be released while the process exits.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

AutoreleasePool::AutoreleasePool() {
    objects_.reserve(4096);
    draining_.reserve(4096);
}

void AutoreleasePool::add(Ref* ref) {
    if (ref) objects_.push_back(ref);
}

void AutoreleasePool::drain() {
    // Releasing may autorelease new objects (a destructor creating something);
    // those land in objects_ and wait for the next drain.
    draining_.swap(objects_);
    for (Ref* r : draining_) r->release();
    draining_.clear();
}

bool AutoreleasePool::contains(const Ref* ref) const {
    for (const Ref* r : objects_)
        if (r == ref) return true;
    return false;
}

}  // namespace eng
