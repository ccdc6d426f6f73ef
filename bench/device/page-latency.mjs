// How long a key takes from the page to the screen, over 200 keys typed into Notes, and how soon a held
// key's option character follows its hold timeout, over 30 holds. Prints, as median and 95th percentile:
//   - key-down to painted: from the key-down event in the page to the frame that shows the new text;
//   - the page's own share of it: from the screen's message reaching the page to its drawing done and
//     laid out; the server's and the device's share, from the key's message to the screen's over the
//     socket, is emulator_key_bench's BM_KeyToScreenThroughServer, and the rest is the browser's input
//     delivery and its wait for the next frame;
//   - a hold's option character, from the hold timeout to painted: key-down to the frame that shows the
//     character, less the settings' hold time.
// Not a test: nothing here passes or fails on a time.
//
// usage: node bench/device/page-latency.mjs path/to/tapvane
import { createRequire } from 'node:module';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const browserTests = resolve(here, '../../tests/browser');
process.env.TAPVANE_BUILD_DIR ||= resolve(dirname(process.argv[2] || join(here, '../../build/release/device/tapvane')), '..');
const require = createRequire(join(browserTests, 'package.json'));
require.resolve('playwright-core'); // fails early with a clear message when npm ci has not run there
const { launchBrowser } = await import(join(browserTests, 'harness.mjs'));
const { EmulatedPhone } = await import(join(browserTests, 'device.mjs'));

const KEYS = 200;
const HOLDS = 30;
// Different letters one after another, so that no press is a double click of the one before.
const LETTERS = 'qwertyuiopasdfghjklzxcvbnm';

function percentile(sorted, p) {
  const rank = Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1));
  return sorted[rank];
}
function summary(name, samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  return `${name}: median ${percentile(sorted, 50).toFixed(2)} ms, 95th percentile ${percentile(sorted, 95).toFixed(2)} ms`;
}

const browser = await launchBrowser();
const phone = await EmulatedPhone.start(browser);
try {
  const { page } = phone;
  await phone.startFromHome('Notes');
  await page.evaluate(() => {
    // The moment of each key-down, before the page's own handler sends it; then, for the first screen
    // whose focused edit holds `length` characters (the last of them `last`, when given), the moment its
    // drawing is done and laid out, and the moment of the next frame.
    window.addEventListener('keydown', () => (window.benchStart = performance.now()), { capture: true });
    window.benchWait = (length, last) => new Promise((resolvePromise) => {
      const onScreen = () => {
        const text = window.tapvaneFocusedEdit()?.state?.text;
        if (text === undefined || text.length < length || (last && !text.endsWith(last))) return;
        window.removeEventListener('tapvane-screen', onScreen);
        // The page draws before it announces the screen; reading a size makes the browser lay it out.
        void document.getElementById('screen').offsetHeight;
        const drawn = performance.now();
        const page = drawn - window.tapvaneScreenReceivedAt;
        requestAnimationFrame(() => resolvePromise({ page, painted: performance.now() - window.benchStart }));
      };
      window.addEventListener('tapvane-screen', onScreen);
    });
  });

  const painted = [], pageShare = [];
  for (let i = 0; i < KEYS; ++i) {
    const key = 'Key' + LETTERS[i % LETTERS.length].toUpperCase();
    const shown = page.evaluate((length) => window.benchWait(length), i + 1);
    await page.keyboard.down(key);
    await page.keyboard.up(key);
    const sample = await shown;
    painted.push(sample.painted);
    pageShare.push(sample.page);
  }

  const holdTimeout = await page.evaluate(() => window.tapvaneDevice.settings.holdTimeout);
  const afterTimeout = [];
  for (let i = 0; i < HOLDS; ++i) {
    const length = KEYS + i + 1;
    // The press types q at once; the hold replaces it with the option character 1.
    const shown = page.evaluate((n) => window.benchWait(n, '1'), length);
    await page.keyboard.down('KeyQ');
    const sample = await shown;
    await page.keyboard.up('KeyQ');
    afterTimeout.push(sample.painted - holdTimeout);
    await page.waitForTimeout(50);
  }

  console.log(summary(`key-down to painted, ${KEYS} keys`, painted));
  console.log(summary('  the page\'s own share (screen message received to drawn and laid out)', pageShare));
  console.log(summary(`a hold's option character, ${HOLDS} holds of ${holdTimeout} ms, from the hold timeout to painted`,
                      afterTimeout));
} finally {
  await phone.stop();
  await browser.close();
}
