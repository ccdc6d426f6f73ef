// A page that outlives its emulator: it says the device stopped, and once the emulator runs again on the
// same port (which it binds at once, though the last run's connections still wait out TIME-WAIT) that
// the new address is needed; meanwhile the phone is dimmed and a key says it was not sent.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { join } from 'node:path';
import { useBrowser, screenshot, tempRoot } from './harness.mjs';
import { EmulatedPhone, openTab } from './device.mjs';

const chromium = useBrowser();

function freePort() {
  return new Promise((resolvePromise) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePromise(port));
    });
  });
}

test('a tab of an earlier run says the device stopped, then that the restarted emulator has a new address', async () => {
  const root = tempRoot();
  const deviceRoot = join(root.dir, 'device');
  const port = await freePort();
  const first = await EmulatedPhone.start(chromium.browser, { root: deviceRoot, port });
  let second = null;
  try {
    await first.startFromHome('Notes');
    await first.type('old');
    await first.waitForEditText('old');
    assert.equal(await first.stopServing(), 0);
    const status = first.page.locator('#status');
    await first.page.locator('#status[data-state="stopped"]').waitFor();
    assert.match(await status.textContent(), /The device has stopped\. Start tapvane emulator again and open the address it prints\./);
    assert.ok(await first.page.locator('#phone.dimmed').count());
    await screenshot(first.page, 'lifetime-device-stopped');

    // The same port at once: the restart does not wait for the old connections' TIME-WAIT.
    second = await EmulatedPhone.start(chromium.browser, { root: deviceRoot, port });
    await first.page.locator('#status[data-state="restarted"]').waitFor({ timeout: 10000 });
    assert.match(await status.textContent(), /restarted.*open the new address/);
    // A key on the old page is not sent, and the page says so instead of dropping it silently.
    await first.page.keyboard.press('KeyX');
    await first.page.locator('#status.refused').waitFor();
    assert.ok(await first.page.locator('#phone.dimmed').count());
    await screenshot(first.page, 'lifetime-stale-tab');

    // The new address opens the device of the new run, which kept nothing of the key.
    const fresh = await openTab(chromium.browser, second.served.url);
    await fresh.page.locator('.titlebar .title', { hasText: 'Home' }).waitFor();
    await fresh.context.close();
  } finally {
    await first.context.close();
    await second?.stop();
    root.remove();
  }
});
