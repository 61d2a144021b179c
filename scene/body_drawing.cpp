#include "scene/body_drawing.h"
