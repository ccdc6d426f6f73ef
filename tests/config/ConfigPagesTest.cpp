#include "tests/config/ConfigDevice.h"
