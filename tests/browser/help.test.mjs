// The help viewer through the emulator's page, with the keys only: Tapvane Lite opened from the home
// screen, its help opened with the Help key, a link followed, and Back closing the help again.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, screenshot, tempRoot } from './harness.mjs';
import { EmulatedPhone, hasStartMenuProgram } from './device.mjs';
import { join } from 'node:path';

const chromium = useBrowser();
let configReady = false;
before(async () => {
  configReady = await hasStartMenuProgram('Tapvane Lite');
});

// The help viewer's state as the page last drew it, or null when it is not on screen.
function viewerState() {
  const visit = (windows) => {
    for (const w of windows || []) {
      if (w.class === 'HelpViewer') return w.state;
      const found = visit(w.children);
      if (found) return found;
    }
    return null;
  };
  return visit(window.tapvaneScreen?.windows);
}

// The lines of the help as the page shows them, top to bottom.
function shownLines(phone) {
  return phone.page.locator('.help .line').allTextContents();
}

test('the help viewer opened and followed through a link', async (t) => {
  if (!configReady) return t.skip('this build has no Tapvane Lite in the Start Menu yet');
  const root = tempRoot();
  try {
    const phone = await EmulatedPhone.start(chromium.browser, { root: join(root.dir, 'device') });
    try {
      await phone.startFromHome('Tapvane Lite');
      // The PC's Insert key is the phone's Help key.
      await phone.page.keyboard.press('Insert');
      await phone.waitForTitle('Tapvane Lite Help');
      let lines = await shownLines(phone);
      assert.equal(lines[0], 'Tapvane Lite');
      assert.ok(lines.includes('Contents'), JSON.stringify(lines));
      assert.deepEqual(await phone.page.locator('.softkeys .softkey').allTextContents(), ['Done', 'Menu']);

      // Down goes from link to link; the page marks the selected one.
      for (let i = 0; i < 30; ++i) {
        const state = await phone.page.evaluate(viewerState);
        if (state?.selectedLink?.target === '#dpad') break;
        await phone.page.keyboard.press('ArrowDown');
        await phone.waitFor((before) => JSON.stringify(window.tapvaneScreen) !== before,
          JSON.stringify(await phone.screen()));
      }
      assert.equal(await phone.page.locator('.help .link.selected').textContent(), 'The D-pad page');
      await screenshot(phone.page, 'help-link-selected');

      await phone.page.keyboard.press('Enter');
      await phone.waitFor(() => {
        const visit = (windows) => windows?.find((w) => w.class === 'HelpViewer') ?? null;
        return visit(window.tapvaneScreen?.windows)?.state?.lines?.[0]?.text === 'The D-pad page';
      });
      lines = await shownLines(phone);
      assert.equal(lines[0], 'The D-pad page');
      assert.ok(lines.includes('4-way selection'), JSON.stringify(lines));
      await screenshot(phone.page, 'help-link-followed');

      await phone.page.keyboard.press('Escape');
      await phone.waitForTitle('Tapvane Lite');
      assert.equal(await phone.page.locator('.help').count(), 0);
    } finally {
      await phone.stop();
    }
  } finally {
    root.remove();
  }
});
