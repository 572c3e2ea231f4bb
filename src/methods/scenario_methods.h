// The scenario methods.
#pragma once

#include "methods/first_generation.h"
#include "methods/weighted.h"
