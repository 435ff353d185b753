/*
 * Ties registration to lifetime: each constructor stores its types, then registers for them, and
 * the destructor unregisters through the same list.
 */
#include "events/Listener.h"

#include "events/Dispatcher.h"

Listener::Listener(BaseEvent::EVENT_TYPE type) : types_{type} { addListeners(); }

Listener::Listener(std::initializer_list<BaseEvent::EVENT_TYPE> types) : types_(types) {
    addListeners();
}

Listener::Listener(const std::vector<BaseEvent::EVENT_TYPE>& types) : types_(types) {
    addListeners();
}

Listener::~Listener() {
    Dispatcher* dispatcher = Dispatcher::getInstance();
    // A type listed twice was registered twice; the first removal clears both entries and the
    // second finds none.
    for (BaseEvent::EVENT_TYPE type : types_) dispatcher->removeListener(type, this);
}

void Listener::addListeners() {
    Dispatcher* dispatcher = Dispatcher::getInstance();
    for (BaseEvent::EVENT_TYPE type : types_) dispatcher->addListener(type, this);
}
