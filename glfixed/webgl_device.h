// The GL context's device in the browser: WebGL 1 through Emscripten's
// emscripten_gl* entry points (webgl_device.cpp). Drawing goes to a back
// buffer of its own (a framebuffer with the depth and stencil asked for),
// and only the present copies it to the canvas: the browser shows the
// canvas whenever the program yields, drawn or not, so what it shows is
// always a whole, presented frame, as with a double-buffered window.
#pragma once

#include "glfixed/device.h"

#include <emscripten/html5_webgl.h>

#include <memory>

// `pauseWhileLinking`, if given, gives the page a turn; the first start
// calls it while the GPU's process links the device's programs.
std::unique_ptr<GlDevice> MakeWebGlDevice(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, void (*pauseWhileLinking)());
