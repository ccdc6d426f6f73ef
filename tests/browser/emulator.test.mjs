// The emulator itself: `tapvane emulator` on a fresh device root, its access checks, its lifetime and
// its device root, seen through the page in Chromium.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { writeFileSync } from 'node:fs';
import net from 'node:net';
import {
  useBrowser, screenshot, startServing, tapvane, tempRoot, rawRequest, upgradeHeaders, exited, run,
} from './harness.mjs';

const chromium = useBrowser();

// Starts an emulator on a fresh root (or the given one); stops it and removes the root afterwards.
async function withEmulator(body, { root } = {}) {
  const owned = root ? null : tempRoot();
  const deviceRoot = root || join(owned.dir, 'device');
  const served = await startServing(tapvane(), ['emulator', '--device', deviceRoot, '--port', '0']);
  try {
    await body({ ...served, deviceRoot });
  } finally {
    served.child.kill('SIGTERM');
    await exited(served.child);
    owned?.remove();
  }
}

async function openPage(url) {
  const context = await chromium.browser.newContext();
  const page = await context.newPage();
  const response = await page.goto(url);
  return { context, page, response };
}

test('the emulator serves its page with the token and refuses without it, or for a foreign Host or Origin', async () => {
  await withEmulator(async ({ url, port, token }) => {
    const context = await chromium.browser.newContext();
    const page = await context.newPage();
    const refused = [];
    page.on('response', (r) => r.status() >= 400 && refused.push(`${r.status()} ${r.url()}`));
    const response = await page.goto(url);
    assert.equal(response.status(), 200);
    await page.locator('#status[data-state="connected"]').waitFor();
    await page.locator('.titlebar .title', { hasText: 'Home' }).waitFor();
    await page.waitForLoadState('networkidle');
    assert.deepEqual(refused, []); // the favicon too
    await screenshot(page, 'emulator-home');
    await context.close();

    const bare = await openPage(`http://127.0.0.1:${port}/`);
    assert.equal(bare.response.status(), 403);
    await screenshot(bare.page, 'emulator-refused');
    await bare.context.close();

    assert.equal((await rawRequest(port, `/?token=${token}`, { Host: `rebound.example:${port}` })).status, 403);
    const cookie = `tapvane_token_${port}=${token}`;
    const foreign = await rawRequest(port, '/ws', upgradeHeaders(port, { Origin: 'http://rebound.example', Cookie: cookie }));
    assert.equal(foreign.status, 403);
  });
});

test('SIGTERM shuts the device down and exits 0; the device root is kept for the next run', async () => {
  const root = tempRoot();
  const deviceRoot = join(root.dir, 'device');
  try {
    const first = await startServing(tapvane(), ['emulator', '--device', deviceRoot, '--port', '0']);
    first.child.kill('SIGTERM');
    assert.equal(await exited(first.child), 0);
    writeFileSync(join(deviceRoot, 'My Documents', 'kept.txt'), 'still here');

    const second = await startServing(tapvane(), ['emulator', '--device', deviceRoot, '--port', '0']);
    second.child.kill('SIGINT');
    assert.equal(await exited(second.child), 0);
    const listing = await run('ls', [join(deviceRoot, 'My Documents')]);
    assert.match(listing.stdout, /kept\.txt/);

    const reset = await startServing(tapvane(), ['emulator', '--device', deviceRoot, '--port', '0', '--reset']);
    reset.child.kill('SIGTERM');
    assert.equal(await exited(reset.child), 0);
    const after = await run('ls', [join(deviceRoot, 'My Documents')]);
    assert.doesNotMatch(after.stdout, /kept\.txt/);
  } finally {
    root.remove();
  }
});

test('a port in use or a device root that cannot be written: one clear line and exit status 2', async () => {
  const root = tempRoot();
  const server = net.createServer();
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  try {
    const busy = await run(tapvane(), ['emulator', '--device', join(root.dir, 'd'), '--port', String(server.address().port)]);
    assert.equal(busy.status, 2);
    assert.match(busy.stderr, /^tapvane emulator: cannot serve on 127\.0\.0\.1:\d+: .+\n$/);

    writeFileSync(join(root.dir, 'file'), 'not a folder');
    const unwritable = await run(tapvane(), ['emulator', '--device', join(root.dir, 'file', 'device'), '--port', '0']);
    assert.equal(unwritable.status, 2);
    assert.match(unwritable.stderr, /^tapvane emulator: device root .+ cannot be created: .+\n$/);
  } finally {
    server.close();
    root.remove();
  }
});

test('a second device on the same root refuses with one line while the first keeps running', async () => {
  await withEmulator(async ({ url, deviceRoot }) => {
    const second = await run(tapvane(), ['emulator', '--device', deviceRoot, '--port', '0']);
    assert.equal(second.status, 2);
    assert.equal(second.stderr.trim().split('\n').length, 1);
    assert.match(second.stderr, /in use/);

    const { context, page } = await openPage(url);
    await page.locator('#status[data-state="connected"]').waitFor();
    await page.locator('.titlebar .title', { hasText: 'Home' }).waitFor();
    await screenshot(page, 'emulator-first-keeps-running');
    await context.close();
  });
});
