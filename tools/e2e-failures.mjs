// After a failed end-to-end run: each failed test with its error and where in the test it
// came, then what the program, WebKit and the driver printed on their own. The spec
// reporter's tail shows only the last failures, and a flaky one is usually the first.
// Usage: node tools/e2e-failures.mjs e2e.tap e2e.log
import { readFileSync } from 'node:fs';

const MAX_FAILURES = 12;
const MAX_ERROR_LINES = 4;
const MAX_OWN_LINES = 40;

const [tapPath, logPath] = process.argv.slice(2);
const tap = readFileSync(tapPath, 'utf8').split('\n');

/** The YAML block after a "not ok" line: the lines up to its closing "...". */
function diagnostics(from) {
  const block = [];
  for (let i = from + 1; i < tap.length && !/^\s*\.\.\.$/.test(tap[i]); i++) block.push(tap[i]);
  return block;
}

function field(block, name) {
  const at = block.findIndex((line) => line.trimStart().startsWith(`${name}:`));
  if (at < 0) return [];
  const head = block[at]
    .trimStart()
    .slice(name.length + 1)
    .trim();
  if (head !== '|-' && head !== '|') return [head.replace(/^'(.*)'$/, '$1')];
  const indent = block[at].length - block[at].trimStart().length;
  const lines = [];
  for (let i = at + 1; i < block.length; i++) {
    const line = block[i];
    if (line.trim() && line.length - line.trimStart().length <= indent) break;
    if (line.trim()) lines.push(line.trim());
  }
  return lines;
}

const failures = [];
tap.forEach((line, index) => {
  const match = /^\s*not ok \d+ - (.*)$/.exec(line);
  if (!match) return;
  const block = diagnostics(index);
  if (field(block, 'failureType')[0] === 'subtestsFailed') return;
  const where = field(block, 'stack').find((frame) => /\/e2e\/[^/]+\.test\.mjs/.test(frame));
  failures.push({
    name: match[1],
    location: field(block, 'location')[0] ?? '',
    error: field(block, 'error').slice(0, MAX_ERROR_LINES),
    where,
  });
});

console.log(`==> e2e failures, in the order they came (${failures.length})`);
for (const failure of failures.slice(0, MAX_FAILURES)) {
  console.log(`✖ ${failure.name}  [${failure.location.replace(/^.*\/e2e\//, 'e2e/')}]`);
  for (const line of failure.error) console.log(`    ${line}`);
  if (failure.where) console.log(`    at ${failure.where.replace(/^.*\/e2e\//, 'e2e/')}`);
}
if (failures.length > MAX_FAILURES) console.log(`… and ${failures.length - MAX_FAILURES} more`);

// The reporter's own lines are indented or start with its marks; what the program and
// WebKit print through the driver starts at the first column with a name of theirs.
const own = /^(\(|\[|\*\*|[A-Za-z][\w .-]*: |GLib|Gtk|Gdk|WebKit|libEGL|MESA|Killed)/;
const seen = new Set();
const printed = readFileSync(logPath, 'utf8')
  .split('\n')
  .filter((line) => own.test(line) && !/^\[kivoapi-sim\]/.test(line))
  .filter((line) => !seen.has(line) && seen.add(line));
if (printed.length) {
  console.log(
    `==> printed by the program, WebKit or the driver (${printed.length} distinct lines)`,
  );
  for (const line of printed.slice(0, MAX_OWN_LINES)) console.log(line.slice(0, 300));
  if (printed.length > MAX_OWN_LINES) console.log(`… and ${printed.length - MAX_OWN_LINES} more`);
}
