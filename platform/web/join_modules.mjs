// Joins the page's JavaScript modules into one script for the program's
// --pre-js: each module's imports dropped and its exports made plain
// declarations, all inside one function that returns every export as
// `murvoModules`, then the tail that connects them (connect.js).
//   node join_modules.mjs OUT TAIL MODULE...
import fs from 'node:fs';
import path from 'node:path';

const [out, tail, ...modules] = process.argv.slice(2);
const names = [];
const bodies = modules.map((file) => {
  const source = fs.readFileSync(file, 'utf8')
    .replace(/^import [^;]*;\n/gm, '')
    .replace(/^export (function|const|let) (\w+)/gm, (whole, kind, name) => {
      names.push(name);
      return `${kind} ${name}`;
    });
  if (/^\s*export\b/m.test(source))
    throw new Error(`${file}: only "export function|const|let NAME" is joined`);
  return `// ${path.basename(file)}\n${source}`;
});
const joined = `// Made by join_modules.mjs from ${modules.map((file) => path.basename(file)).join(', ')}.\n` +
  `var murvoModules = (function () {\n'use strict';\n${bodies.join('\n')}\nreturn { ${names.join(', ')} };\n})();\n` +
  fs.readFileSync(tail, 'utf8');
fs.writeFileSync(out, joined);
