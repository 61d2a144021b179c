// The page's modules as `Module.murvo`, with the program's entry points
// (exported from web_platform.cpp).
Module.murvo = murvoModules.createPage(Module, window, document, navigator, {
  press: function (down) { _murvo_press(down); },
  focusLost: function () { _murvo_focus_lost(); },
});
