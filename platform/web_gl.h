// The browser's OpenGL 1.1: a fixed-function subset over WebGL 1 (web_gl.cpp)
// that the scene calls through <GL/gl.h> as on the desktop. The platform
// binds it to the WebGL context it makes current and drops it with the
// context.
#pragma once

#include <emscripten/html5_webgl.h>

// Called once `context` is current: a context new to the subset starts from
// GL's initial state and gets the subset's shader and vertex buffer. 0 when
// those cannot be made.
int BindFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context);
// Forgets everything the subset keeps for `context`, which is being deleted.
void DropFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context);
