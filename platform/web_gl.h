// The browser's OpenGL 1.1: a fixed-function subset over WebGL 1 (web_gl.cpp)
// that the scene calls through <GL/gl.h> as on the desktop. The platform
// binds it to the WebGL context it makes current, presents its back buffer at
// each swap and drops it with the context.
#pragma once

#include <emscripten/html5_webgl.h>

// Called once `context` is current: a context new to the subset starts from
// GL's initial state and gets the subset's shaders, its vertex buffer and a
// back buffer of the canvas's size with the depth and stencil asked for,
// which all drawing goes to. 0 when those cannot be made.
int BindFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, int depthBits, int stencilBits);
// Forgets everything the subset keeps for `context`, which is being deleted.
void DropFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context);
// Copies the back buffer to the canvas, which the browser shows at its next
// turn; GL's state is left as it was.
void PresentBackBuffer();
