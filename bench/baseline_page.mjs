// The page the page's benchmarks compare the program with: a WebGL context
// of the same kind, made once the page has loaded, and a clear at each
// animation frame. Written into a folder of its own, whose path it returns.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function makeBaselinePage() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-baseline-'));
  fs.writeFileSync(path.join(folder, 'index.html'), `<!doctype html>
<canvas id="canvas" width="800" height="600"></canvas>
<script>
addEventListener('load', () => {
  const gl = document.getElementById('canvas').getContext('webgl', { alpha: false, depth: false, antialias: false });
  (function frame() { gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); })();
});
</script>
`);
  return folder;
}
