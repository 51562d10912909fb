// Memory of the program's web processes, read from /proc, for the benchmarks that follow
// what a page leaves behind.
import { readFileSync, readdirSync } from 'node:fs';
import { privateMiB } from '../e2e/harness.mjs';

export { privateMiB };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** The web processes of the program started on `dataDir`. */
export function webProcesses(dataDir) {
  const parents = new Map();
  const commands = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      commands.set(Number(name), readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0'));
    } catch {
      // ended meanwhile
    }
  }
  const program = [...commands].find(
    ([, args]) => args.includes('--data-dir') && args.includes(dataDir),
  )?.[0];
  const isUnder = (pid) => {
    for (let p = parents.get(pid); p; p = parents.get(p)) if (p === program) return true;
    return false;
  };
  return [...commands]
    .filter(([pid, args]) => isUnder(pid) && /WebKitWebProcess/.test(args[0]))
    .map(([pid]) => pid);
}

/** The web processes' private memory every `everyS` seconds for `forS` seconds, as text. */
export async function sampleWebMemory(dataDir, forS, everyS = 5) {
  const samples = [];
  for (let t = 0; t <= forS; t += everyS) {
    samples.push(`${t}s ${privateMiB(webProcesses(dataDir)).toFixed(0)}`);
    if (t < forS) await sleep(everyS * 1000);
  }
  return samples.join(', ');
}
