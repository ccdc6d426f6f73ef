// The page's own layout against the real server with a stand-in device: legends that fit their keys,
// a panel that takes a large window, a greyed softkey greyed on the phone too, trace lines that keep
// their numbers, and a list view drawn as far scrolled as the device has it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, screenshot, startServing, pageFixture, exited } from './harness.mjs';

const chromium = useBrowser();

async function withFixture(viewport, body) {
  const served = await startServing(pageFixture(), []);
  const push = (message) => served.child.stdin.write(JSON.stringify(message) + '\n');
  const context = await chromium.browser.newContext({ viewport });
  const page = await context.newPage();
  try {
    await page.goto(served.url);
    await page.locator('#status[data-state="connected"]').waitFor();
    await body({ push, page });
  } finally {
    await context.close();
    served.child.stdin.end();
    await exited(served.child);
  }
}

const menuBar = (buttons) => ({
  id: 3, class: 'MenuBar', visible: true, rect: [0, 294, 240, 320],
  state: { resourceId: 101, owner: 1, buttons: buttons.map(([text, enabled], i) => ({ text, id: i + 1, enabled, popup: false })) },
});

// Capital cycle strings of the sample layout: accents above the letters, five wide letters to a key.
const CYCLES = { 0x45: 'E\u00c9\u00c8\u00ca\u00cb', 0x55: 'U\u00da\u00d9\u00db\u00dc', 0x4F: 'O\u00d3\u00d2\u00d4\u00d6' };

test('capital cycle strings keep their accents and stay within their keys', async () => {
  await withFixture({ width: 1366, height: 768 }, async ({ push, page }) => {
    push({
      type: 'device', root: '/tmp/x',
      layout: { name: 'QWERTY.lay', loaded: true, selectionModifier: 0x14,
                keys: Object.entries(CYCLES).map(([vk, string]) => ({ vk: Number(vk), set: 0, shift: null, option: null, string, fake: null })) },
      settings: { loaded: true, enabled: true, doubleClickAction: 0 },
    });
    await page.waitForFunction(() => document.querySelector('.key[data-vk="85"] .cycle')?.textContent.length === 5);
    for (const [vk, string] of Object.entries(CYCLES)) {
      const shown = await page.locator(`.key[data-vk="${vk}"]`).evaluate((key) => {
        const cycle = key.querySelector('.cycle');
        const text = cycle.firstElementChild || cycle;
        const keyBox = key.getBoundingClientRect(), textBox = text.getBoundingClientRect();
        const style = getComputedStyle(cycle);
        return { text: cycle.textContent, left: textBox.left - keyBox.left, right: keyBox.right - textBox.right,
                 lineHeight: parseFloat(style.lineHeight) || 0, fontSize: parseFloat(style.fontSize),
                 clips: style.overflow !== 'visible' };
      });
      assert.equal(shown.text, string);
      assert.ok(shown.left >= 0 && shown.right >= 0, `${string} overflows its key: ${JSON.stringify(shown)}`);
      // Capitals' accents rise above the em box: a clipping box as tall as the font cuts them off.
      assert.ok(!shown.clips || shown.lineHeight >= 1.3 * shown.fontSize, `${string} is clipped: ${JSON.stringify(shown)}`);
    }
    await screenshot(page, 'layout-capital-cycles');
  });
});

test('on a 1920 × 1080 window the panel takes the width beside the phone, and the trace the height', async () => {
  await withFixture({ width: 1920, height: 1080 }, async ({ page }) => {
    const side = await page.locator('.side').boundingBox();
    const phone = await page.locator('#phone').boundingBox();
    const trace = await page.locator('#trace-lines').boundingBox();
    const empty = 1920 - (side.x + side.width);
    assert.ok(empty < 1920 / 4, `${empty} pixels of the window are left empty beside the panel at ${JSON.stringify(side)}`);
    assert.ok(side.x > phone.x + phone.width, 'the panel is beside the phone');
    assert.ok(trace.height > 400, `the trace is ${trace.height} pixels high`);
    await screenshot(page, 'layout-1920x1080');
  });
});

test('a greyed softkey is greyed on the phone\u2019s button as on the screen', async () => {
  await withFixture({ width: 1366, height: 768 }, async ({ push, page }) => {
    push({ type: 'screen', screen: { title: 'Keys', foreground: 1, windows: [
      { id: 1, class: 'Dialog', title: 'Keys', visible: true, rect: [0, 22, 240, 294], children: [] },
      menuBar([['Edit', false], ['Menu', true]])] } });
    await page.locator('.navkey.soft.left .cap', { hasText: 'Edit' }).waitFor();
    const colours = await page.evaluate(() => ['.navkey.soft.left', '.navkey.soft.right', '.softkey.left', '.softkey.right']
      .map((selector) => getComputedStyle(document.querySelector(selector)).color));
    assert.notEqual(colours[0], colours[1], `the phone's buttons: ${colours}`);
    assert.equal(colours[0], colours[2], `the greyed button and the greyed label: ${colours}`);
    push({ type: 'screen', screen: { title: 'Keys', foreground: 1, windows: [
      { id: 1, class: 'Dialog', title: 'Keys', visible: true, rect: [0, 22, 240, 294], children: [] },
      menuBar([['Edit', true], ['Menu', true]])] } });
    await page.waitForFunction(() => !document.querySelector('.navkey.soft.left').classList.contains('grey'));
  });
});

test('trace lines keep their numbers as older ones leave the top', async () => {
  await withFixture({ width: 1366, height: 768 }, async ({ push, page }) => {
    const lines = (from, to) => Array.from({ length: to - from }, (_, i) => `@${from + i} hook d:0x41 pass`);
    push({ type: 'trace', next: 100, lines: lines(0, 100), keys: [] });
    await page.waitForFunction(() => document.querySelectorAll('#trace-lines li').length === 80);
    push({ type: 'trace', next: 130, lines: lines(0, 130), keys: [] });
    await page.waitForFunction(() => document.querySelector('#trace-lines li')?.textContent === '@50 hook d:0x41 pass');
    // The list's numbering starts at the first line shown: line 51 of 130.
    assert.equal(await page.locator('#trace-lines').evaluate((list) => list.start), 51);
  });
});

test('a list view is drawn as far scrolled sideways as the device has it', async () => {
  await withFixture({ width: 1366, height: 768 }, async ({ push, page }) => {
    const columns = [['Name', 90], ['Size', 40], ['Type', 60], ['Last Modified', 80]]
      .map(([text, width]) => ({ text, width, format: 'left' }));
    const list = (scrollX) => ({ type: 'screen', screen: { title: 'Open File', foreground: 1, windows: [
      { id: 1, class: 'Dialog', title: 'Open File', visible: true, rect: [0, 22, 240, 294], children: [
        { id: 2, class: 'SysListView32', visible: true, rect: [3, 48, 237, 292],
          state: { columns, headerHeight: 17, rowHeight: 17, scrollX,
                   rows: [{ text: 'Windows', subItems: ['', 'Folder', '1/3/2027 3:16'], image: -1 }] } }] }] } });
    const lastHeader = () => page.locator('.listview .header .cell').nth(3).evaluate((cell) => cell.style.left);
    const bar = () => page.locator('.listview .header .hscroll').evaluate((b) => [b.style.left, b.style.width]);
    push(list(0));
    await page.locator('.listview .header .cell', { hasText: 'Last Modified' }).waitFor();
    assert.equal(await lastHeader(), '190px');
    // 234 of the columns' 270 pixels are in view.
    assert.deepEqual(await bar(), ['0px', '203px']);
    push(list(36));
    await page.waitForFunction(() => document.querySelectorAll('.listview .header .cell')[3]?.style.left === '154px');
    assert.equal(await page.locator('.listview .row .cell').first().evaluate((cell) => cell.style.left), '-36px');
    assert.deepEqual(await bar(), ['31px', '203px']);
    await screenshot(page, 'layout-list-scrolled');
  });
});
