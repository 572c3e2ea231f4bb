// All operation and scenario classes.
#pragma once

#include "operations/basic.h"
#include "operations/operation.h"
#include "operations/scenarios.h"
#include "operations/tdrl.h"
