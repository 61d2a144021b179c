#include "scene/planar_matrices.h"
