#include "menus/menus_port.h"
