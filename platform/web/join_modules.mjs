// Joins the page's JavaScript modules into one script for the program's
// --pre-js: the entry module and every module it imports, in turn, from
// its own folder, each once and after the modules it imports; each
// module's imports dropped and its exports made plain declarations, all
// inside one function that returns every export as `murvoModules`, then
// the tail that connects them (connect.js). With --depfile, also writes the
// files read as a Makefile rule, so the build joins again when any changes.
//   node join_modules.mjs OUT TAIL ENTRY [--depfile FILE]
import fs from 'node:fs';
import path from 'node:path';

const [out, tail, entry, depfileFlag, depfile] = process.argv.slice(2);
if (!entry || (depfileFlag !== undefined && (depfileFlag !== '--depfile' || !depfile)))
  throw new Error('usage: join_modules.mjs OUT TAIL ENTRY [--depfile FILE]');

const importLine = /^import [^;]*? from '([^']+)';\n/gm;
const ordered = [];
const visiting = new Set();
// Depth first: a module follows every module it imports.
function visit(file) {
  if (ordered.includes(file))
    return;
  if (visiting.has(file))
    throw new Error(`${file}: imports itself through ${[...visiting].map((f) => path.basename(f)).join(', ')}`);
  visiting.add(file);
  for (const [, specifier] of fs.readFileSync(file, 'utf8').matchAll(importLine)) {
    if (!/^\.\/[\w.-]+\.mjs$/.test(specifier))
      throw new Error(`${file}: only modules beside it are joined, not "${specifier}"`);
    visit(path.join(path.dirname(file), specifier));
  }
  visiting.delete(file);
  ordered.push(file);
}
visit(path.resolve(entry));

const names = [];
const bodies = ordered.map((file) => {
  const source = fs.readFileSync(file, 'utf8')
    .replace(importLine, '')
    .replace(/^export (function|const|let) (\w+)/gm, (whole, kind, name) => {
      names.push(name);
      return `${kind} ${name}`;
    });
  if (/^\s*(export|import)\b/m.test(source))
    throw new Error(`${file}: only "import … from './x.mjs'" and "export function|const|let NAME" are joined`);
  // Emscripten's optimizer drops the pattern of a destructuring declaration
  // (\`const [a, b] = …\` becomes \`const = …\`): the modules use none.
  if (/\b(const|let|var)\s*[[{]/.test(source))
    throw new Error(`${file}: a destructuring declaration, which the page's optimizer breaks`);
  return `// ${path.basename(file)}\n${source}`;
});
const joined = `// Made by join_modules.mjs from ${ordered.map((file) => path.basename(file)).join(', ')}.\n` +
  `var murvoModules = (function () {\n'use strict';\n${bodies.join('\n')}\nreturn { ${names.join(', ')} };\n})();\n` +
  fs.readFileSync(tail, 'utf8');
fs.writeFileSync(out, joined);
if (depfile) {
  const escape = (file) => file.replace(/ /g, '\\ ');
  fs.writeFileSync(depfile, `${escape(out)}: ${[...ordered, path.resolve(tail)].map(escape).join(' ')}\n`);
}
