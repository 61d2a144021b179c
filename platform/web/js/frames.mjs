// The page's pace. The program presents its frames in the display's
// animation frames: `next(notBefore)` resolves in the first animation frame
// whose time (its timestamp, on the page's clock in ms) is `notBefore` or
// later, and `time()` is that frame's time; the program resumes within the
// animation frame, so what it presents there is shown with it. Browsers run
// no animation frames in a hidden page, so a program waiting for one waits
// until the page is shown again. `turn()` gives the browser one turn (a
// task of its own) for a program that runs long outside its frames, as the
// start does; `after(ms)` resumes after a timer. Nothing else is scheduled.
export function createFrames(win) {
  // The time of the animation frame the program last resumed in.
  let time = 0;
  function next(notBefore) {
    return new Promise(function (resume) {
      function frame(now) {
        if (now < notBefore) {
          win.requestAnimationFrame(frame);
          return;
        }
        time = now;
        resume();
      }
      win.requestAnimationFrame(frame);
    });
  }
  const after = (ms) => new Promise(function (resume) { win.setTimeout(resume, ms); });
  return { next, time: () => time, turn: () => after(0), after };
}
