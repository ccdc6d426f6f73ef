// How long a key takes from the page to the screen: key-down in the emulator's page until the edited
// text with the new character is drawn on the page, over 200 keys typed into Notes. Prints the median
// and the 95th percentile. Not a test: nothing here passes or fails on a time.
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
const { launchBrowser, startServing, tapvane, tempRoot, exited } = await import(join(browserTests, 'harness.mjs'));

const KEYS = 200;
// Different letters one after another, so that no press is a double click of the one before.
const LETTERS = 'qwertyuiopasdfghjklzxcvbnm';

function percentile(sorted, p) {
  const rank = Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1));
  return sorted[rank];
}

const root = tempRoot('tapvane-bench-');
const served = await startServing(tapvane(), ['emulator', '--device', join(root.dir, 'device'), '--port', '0']);
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto(served.url);
  await page.locator('#status[data-state="connected"]').waitFor();

  // Start Notes from the home screen with the keys.
  const homeItems = () => page.evaluate(() => {
    const front = (window.tapvaneScreen?.windows || []).find((w) => w.id === window.tapvaneScreen.foreground);
    return front?.state?.items ? { items: front.state.items, selected: front.state.selected } : null;
  });
  await page.waitForFunction(() => window.tapvaneScreen?.title === 'Home');
  const home = await homeItems();
  const notesAt = home?.items.indexOf('Notes') ?? -1;
  if (notesAt < 0) throw new Error('the home screen lists no Notes: ' + JSON.stringify(home));
  for (let i = home.selected; i < notesAt; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.tapvaneScreen?.title === 'Notes');

  // The page notes the moment of each key-down before its own handler sends it, and the moment the
  // first screen whose focused edit holds the expected number of characters has been painted.
  await page.evaluate(() => {
    window.addEventListener('keydown', () => (window.benchStart = performance.now()), { capture: true });
    window.benchWait = (length) => new Promise((resolvePromise) => {
      const onScreen = () => {
        const text = window.tapvaneFocusedEdit()?.state?.text;
        if (text === undefined || text.length < length) return;
        window.removeEventListener('tapvane-screen', onScreen);
        requestAnimationFrame(() => resolvePromise(performance.now() - window.benchStart));
      };
      window.addEventListener('tapvane-screen', onScreen);
    });
  });

  const samples = [];
  for (let i = 0; i < KEYS; ++i) {
    const key = 'Key' + LETTERS[i % LETTERS.length].toUpperCase();
    const shown = page.evaluate((length) => window.benchWait(length), i + 1);
    await page.keyboard.down(key);
    await page.keyboard.up(key);
    samples.push(await shown);
  }
  samples.sort((a, b) => a - b);
  console.log(`page latency, key-down to edited text shown, ${KEYS} keys: ` +
              `median ${percentile(samples, 50).toFixed(1)} ms, 95th percentile ${percentile(samples, 95).toFixed(1)} ms`);
} finally {
  await browser.close();
  served.child.kill('SIGTERM');
  await exited(served.child);
  root.remove();
}
