// What every browser test needs: the programs under test started on fresh folders, Debian's Chromium
// through playwright-core, screenshots kept under artifacts/, and raw HTTP for the refusal checks.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, accessSync, constants } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, delimiter, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import http from 'node:http';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';
import { before, after } from 'node:test';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = resolve(here, '../..');
export const buildDir = resolve(process.env.TAPVANE_BUILD_DIR || join(repoRoot, 'build/dev'));
export const artifactsDir = join(repoRoot, 'artifacts', 'browser');

function onPath(name) {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(dir, name);
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  return null;
}

export function chromiumPath() {
  const found = onPath('chromium') || onPath('chromium-browser');
  if (!found) throw new Error('no chromium on PATH (scripts/install-deps.sh --browser installs it)');
  return found;
}

export async function launchBrowser() {
  // The tests run as root in CI, where Chromium's sandbox cannot start.
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: ['--no-sandbox'] });
}

// One browser for the tests of a file: launched before the first, closed after the last. `setUp` and
// `tearDown` run right after the launch and before the close, for what the file's tests share.
export function useBrowser({ setUp, tearDown } = {}) {
  const holder = { browser: null };
  before(async () => {
    holder.browser = await launchBrowser();
    await setUp?.(holder.browser);
  });
  after(async () => {
    await tearDown?.();
    await holder.browser?.close();
  });
  return holder;
}

export async function screenshot(page, name) {
  mkdirSync(artifactsDir, { recursive: true });
  await page.screenshot({ path: join(artifactsDir, `${name}.png`), fullPage: true });
}

export function tempRoot(prefix = 'tapvane-device-') {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// Starts a program that prints the page's address on a line of its standard output; answers the
// address, the child and its output so far. Fails when the program ends before printing it.
export function startServing(program, args, { timeoutMs = 15000 } = {}) {
  return new Promise((resolvePromise, reject) => {
    const child = spawn(program, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    const output = { stdout: '', stderr: '' };
    const lines = createInterface({ input: child.stdout });
    const timer = setTimeout(() => reject(new Error(`${program} printed no address: ${output.stderr}`)), timeoutMs);
    child.stderr.on('data', (d) => (output.stderr += d));
    lines.on('line', (line) => {
      output.stdout += line + '\n';
      const match = line.match(/(http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]+))/);
      if (!match) return;
      clearTimeout(timer);
      resolvePromise({ child, output, url: match[1], port: Number(match[2]), token: match[3] });
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${program} ended with ${code} before serving: ${output.stderr}`));
    });
  });
}

// Waits for a child to end; answers its exit code.
export function exited(child, timeoutMs = 15000) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(child.exitCode ?? child.signalCode);
  return new Promise((resolvePromise, reject) => {
    const timer = setTimeout(() => reject(new Error('the program did not end')), timeoutMs);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      resolvePromise(code ?? signal);
    });
  });
}

// Runs a program to its end, with `env` added to the environment; answers its status and output.
export function run(program, args, timeoutMs = 15000, env = {}) {
  return new Promise((resolvePromise) => {
    const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...env } });
    const result = { status: null, stdout: '', stderr: '' };
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.stdout.on('data', (d) => (result.stdout += d));
    child.stderr.on('data', (d) => (result.stderr += d));
    child.on('exit', (code) => {
      clearTimeout(timer);
      result.status = code;
      resolvePromise(result);
    });
  });
}

// One raw request with the headers as given (browsers will not send a foreign Host on purpose).
export function rawRequest(port, path, headers) {
  return new Promise((resolvePromise, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path, headers, setHost: false });
    request.on('response', (response) => {
      let body = '';
      response.on('data', (d) => (body += d));
      response.on('end', () => resolvePromise({ status: response.statusCode, body, headers: response.headers }));
    });
    request.on('upgrade', (response, socket) => {
      socket.destroy();
      resolvePromise({ status: response.statusCode, body: '', headers: response.headers });
    });
    request.on('error', reject);
    request.end();
  });
}

export function upgradeHeaders(port, extra) {
  return {
    Host: `127.0.0.1:${port}`,
    Connection: 'Upgrade',
    Upgrade: 'websocket',
    'Sec-WebSocket-Version': '13',
    'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==',
    ...extra,
  };
}

export const tapvane = () => join(buildDir, 'device', 'tapvane');
export const pageFixture = () => join(buildDir, 'tests', 'device', 'emulator', 'emulator_page_fixture');

export function hasCommand(name) {
  try {
    return execFileSync(tapvane(), ['--help'], { encoding: 'utf8' }).includes(`  ${name}\t`);
  } catch {
    return false;
  }
}
