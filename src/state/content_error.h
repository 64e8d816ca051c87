#pragma once

// Content mistakes are one error type for the whole game; see platform/content_error.h.
#include "platform/content_error.h"
