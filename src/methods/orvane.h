// The scenario methods.
#pragma once

#include "methods/firstgen.h"
#include "methods/weighted.h"
