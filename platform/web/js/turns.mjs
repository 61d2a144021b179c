// The scheduler of the browser's turns: a promise that resolves at a
// deadline of the page's clock (ms), always after at least one turn of the
// browser. Timers fire late and nested ones wait at least 4 ms, so a timer
// covers the wait only up to `timerMargin` before the deadline; the rest
// passes in zero-delay message turns, which browsers run at once.
export function createTurns(win) {
  const timerMargin = 4;
  const waiting = [];
  let channel = null;
  // One browser turn, then `resume`.
  function turn(resume) {
    if (!channel) {
      channel = new win.MessageChannel();
      channel.port1.onmessage = function () { waiting.shift()(); };
    }
    waiting.push(resume);
    channel.port2.postMessage(0);
  }
  function until(deadline) {
    return new Promise(function (resume) {
      function poll() {
        const left = deadline - win.performance.now();
        if (left <= 0)
          resume();
        else if (left > timerMargin)
          win.setTimeout(poll, left - timerMargin);
        else
          turn(poll);
      }
      turn(poll);
    });
  }
  return { until };
}
