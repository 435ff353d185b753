#pragma once
// Every action in one include.
#include "actions/Action.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/ActionManager.h"
#include "actions/Follow.h"
