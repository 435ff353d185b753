/*
 * Hands the event to the process-wide registry and returns once its listeners have run.
 */
#include "events/BaseEvent.h"

#include "events/Dispatcher.h"

void BaseEvent::dispatch() { Dispatcher::getInstance()->dispatchEvent(*this); }
