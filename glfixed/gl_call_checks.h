// What each GL call of the context does first or last: refuse itself
// between glBegin and glEnd, and keep the first error for glGetError.
#pragma once

#include "glfixed/gl_context.h"

namespace recorder {

// Like GL, the first error stays until glGetError reads it.
void RecordError(GlContext& gl, GLenum error);
// Records `error` unless it is GL_NO_ERROR.
void Check(GlContext& gl, GLenum error);
// False when the call must do nothing: it came between glBegin and glEnd,
// where GL allows only vertex data.
bool Usable(GlContext& gl);

}  // namespace recorder
