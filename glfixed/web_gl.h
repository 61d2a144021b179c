// The browser's OpenGL 1.1: a fixed-function subset over WebGL 1 (web_gl.cpp,
// gl_context.h)
// that the scene calls through <GL/gl.h> as on the desktop. The platform
// binds it to the WebGL context it makes current, presents its back buffer at
// each swap, tells it when the canvas changes size and when the context is
// lost and back, and drops it with the context.
#pragma once

#include <emscripten/html5_webgl.h>

// Called once `context` is current: a context new to the subset starts from
// GL's initial state and gets the subset's shaders, its vertex buffer and a
// back buffer of the canvas's size, `width` x `height` of its drawing
// buffer, with the depth and stencil asked for, which all drawing goes to.
// 0 when those cannot be made. `pause`, if given, gives the page a turn
// while the shaders are being linked.
int BindFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, int width, int height, int depthBits,
                             int stencilBits, void (*pause)());
// Forgets everything the subset keeps for `context`, which is being deleted.
void DropFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context);
// Copies the back buffer to the whole canvas, whose drawing buffer is
// `width` x `height` now, which the browser shows at its next turn; GL's
// state is left as it was. Shows nothing while the context is lost, nor
// from a back buffer no frame has been drawn in since it was made.
void PresentBackBuffer(int width, int height);
// The canvas's drawing buffer has a new size, `width` x `height`: the back
// buffer, its depth and its stencil are made again at that size, with
// nothing drawn in them yet. 0 when they cannot be made: the old back
// buffer then stays, shown stretched over the canvas, and each present
// tries the new size again.
int ResizeBackBuffer(int width, int height);
// The bound context is lost, with every WebGL object in it. Until it is back
// the subset makes no WebGL calls: GL calls change only the state it keeps
// (textures keep their names, and new images are kept for later), drawing
// draws nothing, glGetError reports only GL's own errors. A call that meets
// the loss before this is called (an upload, a present) starts the same.
void LoseFixedFunctionContext();
// The lost context is back: every WebGL object is made again from what the
// subset kept (its programs and buffer, the back buffer at the canvas's last size,
// each texture with its image, filters and wraps) and given GL's state as
// the program last set it, so that the program goes on as if nothing had
// happened. 0 when that fails; the subset then stays as while lost.
int RestoreFixedFunctionContext();
